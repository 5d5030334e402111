// The web build played in headless Chromium as a player would: the first start's legal
// pages agreed to by clicking, stage 1 played by holding the mouse, the result dialog
// closed, then a reload that must keep the progress. Screenshots are checked, and, where
// the runner made them, compared with the desktop build's pictures of the same moments.
//
// Environment (tests/browser/run.sh sets it): CATROAD_WEB_URL (the served page),
// CATROAD_WEB_ARTIFACTS (where pictures and the trace go), CATROAD_CHROMIUM (else the
// chromium on PATH), CATROAD_DESKTOP_REFERENCE (folder with the desktop's terms.png and
// wait.png; optional).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { decodePng } from './png.mjs';

const URL_BASE = process.env.CATROAD_WEB_URL;
const ARTIFACTS = process.env.CATROAD_WEB_ARTIFACTS || path.resolve('artifacts');
const REFERENCE = process.env.CATROAD_DESKTOP_REFERENCE || '';
// The desktop reference is taken in a window of this size.
const VIEW = { width: 405, height: 720 };
// The road grows 25 scale units a second, a tenth of a world unit each.
const ROAD_GROWTH_PER_SECOND = 2.5;

function chromiumPath() {
  if (process.env.CATROAD_CHROMIUM) return process.env.CATROAD_CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'])
    .toString()
    .trim();
}

// --- pictures ---------------------------------------------------------------------------

function pixel(img, x, y) {
  const i = (Math.round(y) * img.width + Math.round(x)) * 4;
  return [img.data[i], img.data[i + 1], img.data[i + 2]];
}

// Mean colour and spread of a rectangle given in fractions of the picture.
function region(img, [fx0, fy0, fx1, fy1]) {
  const x0 = Math.floor(fx0 * img.width);
  const x1 = Math.ceil(fx1 * img.width);
  const y0 = Math.floor(fy0 * img.height);
  const y1 = Math.ceil(fy1 * img.height);
  const sum = [0, 0, 0];
  let n = 0;
  let dark = 0;
  const seen = new Set();
  for (let y = y0; y < y1; y++)
    for (let x = x0; x < x1; x++) {
      const p = pixel(img, x, y);
      for (let c = 0; c < 3; c++) sum[c] += p[c];
      if (p[0] + p[1] + p[2] < 450) dark++;
      seen.add((p[0] >> 4) * 256 + (p[1] >> 4) * 16 + (p[2] >> 4));
      n++;
    }
  return { mean: sum.map((s) => s / n), darkShare: dark / n, colours: seen.size };
}

// The centre of the largest patch of pixels that `match` picks, in picture pixels.
function findPatch(img, match, [fy0, fy1] = [0, 1]) {
  const w = img.width;
  const h = img.height;
  const hit = new Uint8Array(w * h);
  for (let y = Math.floor(fy0 * h); y < Math.ceil(fy1 * h); y++)
    for (let x = 0; x < w; x++) if (match(pixel(img, x, y))) hit[y * w + x] = 1;
  let best = null;
  const stack = [];
  for (let start = 0; start < w * h; start++) {
    if (hit[start] !== 1) continue;
    let n = 0;
    let sx = 0;
    let sy = 0;
    hit[start] = 2;
    stack.push(start);
    while (stack.length) {
      const i = stack.pop();
      const x = i % w;
      const y = (i - x) / w;
      n++;
      sx += x;
      sy += y;
      for (const j of [i - 1, i + 1, i - w, i + w])
        if (j >= 0 && j < w * h && hit[j] === 1 && Math.abs((j % w) - x) <= 1) {
          hit[j] = 2;
          stack.push(j);
        }
    }
    if (!best || n > best.n) best = { n, x: sx / n, y: sy / n };
  }
  return best;
}

const isButtonGreen = ([r, g, b]) => g > 140 && g - r > 50 && g - b > 30;

// Mean absolute difference of two pictures over a coarse grid, 0-255 per channel; the
// grid forgives what differs between two rasterisers (edges, glyph hinting).
function gridDifference(a, b, cols = 9, rows = 16) {
  let total = 0;
  let worst = 0;
  for (let gy = 0; gy < rows; gy++)
    for (let gx = 0; gx < cols; gx++) {
      const box = [gx / cols, gy / rows, (gx + 1) / cols, (gy + 1) / rows];
      const ma = region(a, box).mean;
      const mb = region(b, box).mean;
      const d = (Math.abs(ma[0] - mb[0]) + Math.abs(ma[1] - mb[1]) + Math.abs(ma[2] - mb[2])) / 3;
      total += d;
      worst = Math.max(worst, d);
    }
  return { mean: total / (cols * rows), worst };
}

// --- the game in the page ----------------------------------------------------------------

class Game {
  constructor(page) {
    this.page = page;
    this.trace = [];
    this.logs = [];
    page.on('console', (m) => {
      const text = m.text();
      if (text.startsWith('{')) {
        try {
          this.trace.push(JSON.parse(text));
          return;
        } catch {
          // not a trace line
        }
      }
      this.logs.push(text);
    });
    page.on('pageerror', (e) => this.logs.push(`pageerror: ${e.message}`));
  }

  async open(url) {
    this.trace = [];
    const started = Date.now();
    await this.page.goto(url);
    await this.page.waitForFunction(
      () => window.catroadPage && (window.catroadPage.failed || window.catroadPage.events['first-interactive-frame']),
      null,
      { timeout: 90_000 },
    );
    const page = await this.page.evaluate(() => window.catroadPage);
    assert.equal(page.failed, undefined, `the page failed: ${page.failed}`);
    return { loadMs: Date.now() - started, firstInteractiveMs: page.events['first-interactive-frame'] };
  }

  last(pred) {
    for (let i = this.trace.length - 1; i >= 0; i--) if (pred(this.trace[i])) return this.trace[i];
    return null;
  }

  // Waits until the trace holds an event that `pred` accepts, after `from` events.
  async waitFor(pred, what, timeoutMs = 30_000, from = 0) {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      for (let i = from; i < this.trace.length; i++) if (pred(this.trace[i])) return this.trace[i];
      if (Date.now() > deadline) {
        const tail = this.trace.slice(-15).map((e) => JSON.stringify(e)).join('\n');
        throw new Error(`timed out waiting for ${what}; last events:\n${tail}\nlog:\n${this.logs.slice(-10).join('\n')}`);
      }
      await this.page.waitForTimeout(50);
    }
  }

  async waitForState(to, timeoutMs, from = 0) {
    return this.waitFor((e) => e.ev === 'state' && e.to === to, `state ${to}`, timeoutMs, from);
  }

  async shot(name) {
    const file = path.join(ARTIFACTS, `${name}.png`);
    const buffer = await this.page.screenshot({ path: file });
    return decodePng(buffer);
  }

  // Clicks the green button of the picture's lower part (the legal pages' Agree).
  async clickGreenButton(img, what) {
    const patch = findPatch(img, isButtonGreen, [0.6, 1]);
    assert.ok(patch && patch.n > 400, `${what}: no green button in the lower part of the screen`);
    await this.page.mouse.click(patch.x, patch.y);
    return patch;
  }

  // Holds the finger (`how`: mouse, touch or space) long enough for the road to reach the
  // next block's centre.
  async landOnNextBlock(how = 'mouse') {
    const stage = this.last((e) => e.ev === 'stage' && e.blocks);
    const road = this.last((e) => e.ev === 'road' && e.what === 'put');
    assert.ok(stage && road, 'the trace names the stage and the placed road');
    let along = Infinity;
    for (const b of stage.blocks) {
      const dx = b.pos[0] - road.base[0];
      const dz = b.pos[2] - road.base[2];
      const a = dx * road.dir[0] + dz * road.dir[2];
      const side = Math.abs(dx * road.dir[2] - dz * road.dir[0]);
      if (a > 0.05 && side < 0.5 && a < along) along = a;
    }
    assert.ok(Number.isFinite(along), 'a block lies ahead of the road');
    const holdMs = (1000 * along) / ROAD_GROWTH_PER_SECOND;
    const from = this.trace.length;
    const x = VIEW.width * 0.5;
    const y = VIEW.height * 0.6;
    if (how === 'touch') {
      const cdp = await this.page.context().newCDPSession(this.page);
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 1 }] });
      await this.page.waitForTimeout(holdMs);
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      await cdp.detach();
    } else if (how === 'space') {
      await this.page.keyboard.down('Space');
      await this.page.waitForTimeout(holdMs);
      await this.page.keyboard.up('Space');
    } else {
      await this.page.mouse.move(x, y);
      await this.page.mouse.down();
      await this.page.waitForTimeout(holdMs);
      await this.page.mouse.up();
    }
    return this.waitFor((e) => e.ev === 'landing', `a landing by ${how}`, 15_000, from);
  }

  async storageSettled() {
    await this.page.waitForFunction(
      () => {
        const s = window.Module && window.Module.catroadStorage;
        return s && s.requested > 0 && s.written === s.requested && !s.busy;
      },
      null,
      { timeout: 15_000 },
    );
  }
}

// --- the test --------------------------------------------------------------------------

test('web build: first start, stage 1 by mouse, and a reload that keeps the progress', async (t) => {
  assert.ok(URL_BASE, 'CATROAD_WEB_URL names the served page');
  fs.mkdirSync(ARTIFACTS, { recursive: true });
  const browser = await chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    args: [
      '--use-gl=angle',
      '--use-angle=swiftshader',
      '--enable-unsafe-swiftshader',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--disable-quic',
      '--no-first-run',
      '--autoplay-policy=no-user-gesture-required',
    ],
  });
  const context = await browser.newContext({ viewport: VIEW, deviceScaleFactor: 1, hasTouch: true });
  const page = await context.newPage();
  // Only the local server: nothing leaves the machine.
  await context.route(/^(?!http:\/\/(127\.0\.0\.1|localhost)[:/])/, (route) => route.abort());
  const game = new Game(page);
  const figures = {};
  // A country without the maker's logo, as in the desktop's reference run.
  const url = `${URL_BASE}?trace=1&lang=en&country=GB&seed=1`;

  try {
    await t.test('the page loads and the first start shows the terms', async () => {
      const { firstInteractiveMs } = await game.open(url);
      figures.firstInteractiveMs = firstInteractiveMs;
      await game.waitForState('Legal_Terms', 30_000);
      await page.waitForTimeout(1500); // the dialog's opening movement
      const img = await game.shot('01-terms');
      assert.equal(img.width, VIEW.width);
      // The cream panel with dark text in the middle, the green Agree below it.
      const panel = region(img, [0.1, 0.2, 0.9, 0.75]);
      assert.ok(panel.mean.every((c) => c > 200), `panel is light: ${panel.mean}`);
      assert.ok(panel.darkShare > 0.02 && panel.darkShare < 0.4, `text on the panel: ${panel.darkShare}`);
      assert.ok(findPatch(img, isButtonGreen, [0.6, 1])?.n > 400, 'the green Agree button');
      const sky = region(img, [0, 0, 1, 0.03]);
      assert.ok(sky.colours > 1 || sky.mean.some((c) => c > 40), 'the scene is drawn above the panel');
      if (REFERENCE) {
        const ref = decodePng(fs.readFileSync(path.join(REFERENCE, 'terms.png')));
        const diff = gridDifference(img, ref);
        figures.termsDifference = diff;
        assert.ok(diff.mean < 5 && diff.worst < 40, `terms page as the desktop draws it: ${JSON.stringify(diff)}`);
      }
    });

    await t.test('agreeing by clicking both legal pages starts play', async () => {
      await game.clickGreenButton(await game.shot('02-terms-before-agree'), 'terms');
      await game.waitForState('Legal_PrivacyPolicy', 10_000);
      await page.waitForTimeout(1500);
      await game.clickGreenButton(await game.shot('03-privacy'), 'privacy policy');
      await game.waitFor((e) => e.ev === 'prefs' && e.key === 'userAgree' && e.value === 1, 'the agreement saved', 10_000);
      await game.waitForState('Wait', 10_000);
      await game.storageSettled();
      await page.waitForTimeout(3000); // the moment the desktop's picture shows
      const img = await game.shot('04-wait');
      const top = region(img, [0, 0, 1, 0.5]);
      assert.ok(top.colours > 20, `the field and HUD are drawn: ${top.colours} colours`);
      if (REFERENCE) {
        const ref = decodePng(fs.readFileSync(path.join(REFERENCE, 'wait.png')));
        const diff = gridDifference(img, ref);
        figures.waitDifference = diff;
        assert.ok(diff.mean < 8 && diff.worst < 80, `first stage as the desktop draws it: ${JSON.stringify(diff)}`);
      }
    });

    await t.test('three landings by holding the mouse clear stage 1', async () => {
      const stage = game.last((e) => e.ev === 'stage' && e.blocks);
      assert.equal(stage.no, 1);
      const landings = [];
      for (let i = 0; i < stage.blocks.length - 1; i++) {
        const from = game.trace.length;
        const landing = await game.landOnNextBlock();
        landings.push(landing);
        assert.equal(landing.success, true, `landing ${i + 1} reaches the next block`);
        if (i === 0) await game.shot('05-after-first-landing');
        if (i < stage.blocks.length - 2) await game.waitForState('Wait', 15_000, from + 1);
      }
      const best = await game.waitFor((e) => e.ev === 'prefs' && e.key === 'userBestScorePt', 'the best score saved', 15_000);
      assert.ok(best.value > 0);
      figures.bestScore = best.value;
      await game.waitFor((e) => e.ev === 'dialog' && e.name === 'BtPlay' && e.open, 'the result dialog\'s Play', 30_000);
      await page.waitForTimeout(800);
      const img = await game.shot('06-result');
      const panel = region(img, [0.15, 0.25, 0.85, 0.55]);
      assert.ok(panel.mean.every((c) => c > 180), `the result panel: ${panel.mean}`);
      assert.ok(panel.darkShare > 0.02, 'the result texts');
    });

    await t.test('Play on the result dialog moves on to stage 2 and saves it', async () => {
      const img = await game.shot('07-result-play');
      // The Play button: the lowest large saturated patch of the result dialog.
      const play = findPatch(img, ([r, g, b]) => Math.max(r, g, b) - Math.min(r, g, b) > 90, [0.6, 0.95]);
      assert.ok(play && play.n > 300, 'a Play button on the result dialog');
      const from = game.trace.length;
      await page.mouse.click(play.x, play.y);
      const saved = await game.waitFor(
        (e) => e.ev === 'prefs' && e.key === 'userNowStageNo',
        'the next stage saved',
        10_000,
        from,
      );
      assert.equal(saved.value, 2);
      const coins = game.last((e) => e.ev === 'prefs' && e.key === 'userHaveCoinNum');
      figures.coins = coins ? coins.value : 0;
      await game.storageSettled();
    });

    await t.test('after a reload the progress is still there', async () => {
      const { firstInteractiveMs } = await game.open(url);
      figures.firstInteractiveAfterReloadMs = firstInteractiveMs;
      const stage = await game.waitFor((e) => e.ev === 'stage' && e.blocks, 'the stage build', 30_000);
      assert.equal(stage.no, 2, 'the stage to play is 2');
      await game.waitForState('Wait', 30_000);
      assert.equal(game.last((e) => e.ev === 'state' && String(e.to).startsWith('Legal')), null, 'no legal pages again');
      const texts = game.trace.filter((e) => e.ev === 'text').map((e) => e.text);
      assert.ok(texts.includes(String(figures.bestScore)) || texts.some((x) => x.includes(String(figures.bestScore))),
        `the best score ${figures.bestScore} is shown`);
      await page.waitForTimeout(1500);
      const img = await game.shot('08-reloaded');
      assert.ok(region(img, [0, 0, 1, 0.5]).colours > 20, 'the field and HUD are drawn');
    });

    await t.test('a finger and the Space key grow the road too', async () => {
      for (const how of ['touch', 'space']) {
        const from = game.trace.length;
        const landing = await game.landOnNextBlock(how);
        assert.equal(landing.success, true, `the ${how} landing reaches the next block`);
        await game.waitForState('Wait', 15_000, from + 1);
      }
      await game.shot('09-stage-2-by-touch-and-space');
    });
  } finally {
    fs.writeFileSync(path.join(ARTIFACTS, 'trace.jsonl'), game.trace.map((e) => JSON.stringify(e)).join('\n') + '\n');
    fs.writeFileSync(path.join(ARTIFACTS, 'console.txt'), game.logs.join('\n') + '\n');
    fs.writeFileSync(path.join(ARTIFACTS, 'figures.json'), JSON.stringify(figures, null, 2) + '\n');
    console.log(`figures: ${JSON.stringify(figures)}`);
    await browser.close();
  }
});
