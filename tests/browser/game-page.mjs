// What the browser tests share: Chromium, picture checks, and the game in a page read
// through its trace (the page's ?trace=1 writes it to the console).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { decodePng } from './png.mjs';

// The road grows 25 scale units a second, a tenth of a world unit each.
const ROAD_GROWTH_PER_SECOND = 2.5;

// Chromium as this machine runs it: no network of its own, software WebGL; no sandbox only
// where it cannot have one (as root).
export function chromiumArgs(extra = []) {
  const args = [
    '--use-gl=angle',
    '--use-angle=swiftshader',
    '--enable-unsafe-swiftshader',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--disable-quic',
    '--no-first-run',
    ...extra,
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return args;
}

// Only the local server: nothing leaves the machine.
export async function localOnly(context) {
  await context.route(/^(?!http:\/\/(127\.0\.0\.1|localhost)[:/])/, (route) => route.abort());
}

export function chromiumPath() {
  if (process.env.CATROAD_CHROMIUM) return process.env.CATROAD_CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'])
    .toString()
    .trim();
}

// --- pictures ---------------------------------------------------------------------------

export function pixel(img, x, y) {
  const i = (Math.round(y) * img.width + Math.round(x)) * 4;
  return [img.data[i], img.data[i + 1], img.data[i + 2]];
}

// Mean colour and spread of a rectangle given in fractions of the picture.
export function region(img, [fx0, fy0, fx1, fy1]) {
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
export function findPatch(img, match, [fy0, fy1] = [0, 1]) {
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

export const isButtonGreen = ([r, g, b]) => g > 140 && g - r > 50 && g - b > 30;

// Mean absolute difference of two pictures over a coarse grid, 0-255 per channel; the
// grid forgives what differs between two rasterisers (edges, glyph hinting).
export function gridDifference(a, b, cols = 9, rows = 16) {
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

export class Game {
  constructor(page, artifacts) {
    this.page = page;
    this.artifacts = artifacts;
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
    // The page may reload itself once (a new build taken at launch).
    for (let attempt = 0; ; attempt++) {
      try {
        await this.page.waitForFunction(
          () => window.catroadPage && (window.catroadPage.failed || window.catroadPage.events['first-interactive-frame']),
          null,
          { timeout: 90_000 },
        );
        break;
      } catch (e) {
        if (attempt > 0 || !/context was destroyed|navigat/i.test(String(e))) throw e;
      }
    }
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
    const file = path.join(this.artifacts, `${name}.png`);
    const buffer = await this.page.screenshot({ path: file });
    return decodePng(buffer);
  }

  // Clicks (or, `byTouch`, taps) the green button of the picture's lower part (the legal
  // pages' Agree). Picture pixels are CSS pixels times the device scale.
  async clickGreenButton(img, what, byTouch = false) {
    const patch = findPatch(img, isButtonGreen, [0.6, 1]);
    const scale = img.width / this.page.viewportSize().width;
    assert.ok(patch && patch.n > 400 * scale * scale, `${what}: no green button in the lower part of the screen`);
    if (byTouch) await this.page.touchscreen.tap(patch.x / scale, patch.y / scale);
    else await this.page.mouse.click(patch.x, patch.y);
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
    const view = this.page.viewportSize();
    const x = view.width * 0.5;
    const y = view.height * 0.6;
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

