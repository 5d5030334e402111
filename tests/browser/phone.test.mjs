// The web build as a new player meets it on a phone: Chromium's mobile emulation (390 x 844
// CSS pixels, device scale 3, touch only: not one mouse event), served by a plain static
// file server with no special headers. It checks that the page installs as an app (the
// manifest and its icons), plays stage 1 by touch, keeps its files for offline play,
// starts again offline with the progress, that a second tab never costs progress, and
// that a new build is taken at the next launch, not in the middle of a stage.
//
// Environment (tests/browser/run.sh sets it): CATROAD_PHONE_URL (the page on the plain
// server), CATROAD_PHONE_SITE (the folder it serves, a copy of the build's site that the
// test deploys a new version into), CATROAD_WEB_ARTIFACTS (pictures go to its phone/
// folder), CATROAD_CHROMIUM.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { decodePng } from './png.mjs';
import { Game, chromiumArgs, chromiumPath, findPatch, localOnly, region } from './game-page.mjs';

const URL_BASE = process.env.CATROAD_PHONE_URL;
const SITE = process.env.CATROAD_PHONE_SITE;
const ARTIFACTS = path.join(process.env.CATROAD_WEB_ARTIFACTS || path.resolve('artifacts'), 'phone');
const PHONE = {
  viewport: { width: 390, height: 844 },
  deviceScaleFactor: 3,
  isMobile: true,
  hasTouch: true,
  userAgent:
    'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0.0.0 Mobile Safari/537.36',
};

// Stands in for deploying a new build into the served folder: the same files under a new
// version, as the build would write it for any changed file. Returns the new version.
function deployNewVersion(site, oldVersion) {
  const version = `${oldVersion.slice(0, 8)}deployed`;
  for (const name of ['catroad-sw.js', 'catroad-build.json']) {
    const file = path.join(site, name);
    const text = fs.readFileSync(file, 'utf8');
    assert.ok(text.includes(oldVersion), `${name} names the version`);
    fs.writeFileSync(file, text.split(oldVersion).join(version));
  }
  return version;
}

// Counts the mouse events the page sees: a phone run must get none (touches that the
// page lets turn into emulated mouse events would reach the game twice). Keeps what the
// page asks of the vibrator.
function watchThePage() {
  window.catroadMouseEvents = 0;
  for (const type of ['mousedown', 'mouseup', 'click'])
    window.addEventListener(type, () => window.catroadMouseEvents++, { capture: true });
  window.catroadVibrations = [];
  const vibrate = navigator.vibrate ? navigator.vibrate.bind(navigator) : null;
  navigator.vibrate = (pattern) => {
    window.catroadVibrations.push(pattern);
    return vibrate ? vibrate(pattern) : false;
  };
}

// Lands on every block left of the stage, then taps Play on the result dialog; returns the
// stage number saved for the next launch.
async function clearStageByTouch(game, shotPrefix) {
  const stage = game.last((e) => e.ev === 'stage' && e.blocks);
  const landed = game.trace.slice(game.trace.indexOf(stage)).filter((e) => e.ev === 'landing' && e.success).length;
  for (let i = landed; i < stage.blocks.length - 1; i++) {
    const from = game.trace.length;
    const landing = await game.landOnNextBlock('touch');
    assert.equal(landing.success, true, `stage ${stage.no}: landing ${i + 1} reaches the next block`);
    if (i === 0 && shotPrefix) await game.shot(`${shotPrefix}-first-landing`);
    if (i < stage.blocks.length - 2) await game.waitForState('Wait', 15_000, from + 1);
  }
  await game.waitFor((e) => e.ev === 'dialog' && e.name === 'BtPlay' && e.open, "the result dialog's Play", 30_000);
  await game.page.waitForTimeout(800);
  const img = await game.shot(`${shotPrefix}-result`);
  const from = game.trace.length;
  // The Play button: the lowest large saturated patch of the result dialog.
  const scale = img.width / game.page.viewportSize().width;
  const play = findPatch(img, ([r, g, b]) => Math.max(r, g, b) - Math.min(r, g, b) > 90, [0.6, 0.95]);
  assert.ok(play && play.n > 300 * scale * scale, 'a Play button on the result dialog');
  await game.page.touchscreen.tap(play.x / scale, play.y / scale);
  const saved = await game.waitFor((e) => e.ev === 'prefs' && e.key === 'userNowStageNo', 'the next stage saved', 10_000, from);
  assert.equal(saved.value, stage.no + 1);
  await game.storageSettled();
  return saved.value;
}

async function pageState(page) {
  return page.evaluate(() => ({
    page: window.catroadPage,
    storage: window.Module && window.Module.catroadStorage,
    audio: window.Module && window.Module.catroadAudioState ? window.Module.catroadAudioState() : 'none',
    mouseEvents: window.catroadMouseEvents,
    vibrations: window.catroadVibrations,
  }));
}

test('phone: installable, played by touch, offline, and one tab owns the progress', async (t) => {
  assert.ok(URL_BASE, 'CATROAD_PHONE_URL names the page on a plain static server');
  fs.mkdirSync(ARTIFACTS, { recursive: true });
  const browser = await chromium.launch({ executablePath: chromiumPath(), headless: true, args: chromiumArgs() });
  const context = await browser.newContext(PHONE);
  await context.addInitScript(watchThePage);
  await localOnly(context);
  const page = await context.newPage();
  const game = new Game(page, ARTIFACTS);
  const url = `${URL_BASE}?trace=1&lang=en&country=GB&seed=1`;
  const figures = {};
  let second = null;

  try {
    await t.test('the page fills the phone and asks for an app install', async () => {
      await game.open(url);
      const layout = await page.evaluate(() => {
        const r = document.getElementById('canvas').getBoundingClientRect();
        const viewport = document.querySelector('meta[name=viewport]').content;
        return {
          canvas: { left: r.left, top: r.top, width: r.width, height: r.height },
          scrollW: document.documentElement.scrollWidth,
          scrollH: document.documentElement.scrollHeight,
          innerW: innerWidth,
          innerH: innerHeight,
          touchAction: getComputedStyle(document.getElementById('canvas')).touchAction,
          userSelect: getComputedStyle(document.body).userSelect || getComputedStyle(document.body).webkitUserSelect,
          viewport,
          manifest: document.querySelector('link[rel=manifest]')?.href,
        };
      });
      // The largest 9:16 box: the whole width of a tall phone, centred, nothing to scroll.
      assert.equal(layout.innerW, 390);
      assert.ok(Math.abs(layout.canvas.width - 390) < 1, `canvas width ${layout.canvas.width}`);
      assert.ok(Math.abs(layout.canvas.height - (390 * 16) / 9) < 1, `canvas height ${layout.canvas.height}`);
      assert.ok(Math.abs(layout.canvas.top - (844 - layout.canvas.height) / 2) < 1, 'canvas centred');
      assert.ok(layout.scrollW <= layout.innerW && layout.scrollH <= layout.innerH, 'nothing to scroll');
      assert.equal(layout.touchAction, 'none', 'no pinch zoom, double-tap zoom or panning on the game');
      assert.equal(layout.userSelect, 'none', 'no text selection');
      assert.match(layout.viewport, /viewport-fit=cover/);
      assert.match(layout.viewport, /user-scalable=no/);

      assert.ok(layout.manifest, 'the page links a manifest');
      const manifest = await (await context.request.get(layout.manifest)).json();
      assert.equal(manifest.name, 'catroad');
      assert.ok(manifest.short_name);
      assert.ok(['standalone', 'fullscreen'].includes(manifest.display), `display ${manifest.display}`);
      assert.match(manifest.orientation, /^portrait/);
      assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/i);
      assert.match(manifest.background_color, /^#[0-9a-f]{6}$/i);
      assert.ok(manifest.start_url);
      for (const size of [192, 512]) {
        const icon = manifest.icons.find((i) => i.sizes === `${size}x${size}`);
        assert.ok(icon, `a ${size} px icon`);
        const response = await context.request.get(new URL(icon.src, layout.manifest).href);
        assert.equal(response.status(), 200);
        const img = decodePng(await response.body());
        assert.equal(img.width, size);
        assert.equal(img.height, size);
        fs.writeFileSync(path.join(ARTIFACTS, `icon-${size}.png`), await response.body());
        // Drawn to the edges (a launcher may cut it round), with the cat in the middle.
        const corner = region(img, [0, 0, 0.05, 0.05]);
        const middle = region(img, [0.35, 0.35, 0.65, 0.65]);
        assert.ok(corner.colours <= 4 && corner.mean.some((c) => c > 60), 'a coloured corner');
        assert.ok(middle.colours > 20, 'a picture in the middle');
      }
    });

    await t.test('the legal pages are agreed to by touch, which also starts the sound', async () => {
      await game.waitForState('Legal_Terms', 30_000);
      // Headless Chromium lets sound start without a gesture; a phone's browser does not.
      // Put the sound back where a phone has it, waiting for the first touch.
      await page.evaluate(async () => {
        for (const id in AL.contexts) await AL.contexts[id].audioCtx.suspend();
      });
      assert.equal((await pageState(page)).audio, 'suspended');
      await page.waitForTimeout(1500);
      await game.clickGreenButton(await game.shot('01-terms'), 'terms', true);
      await page.waitForFunction(() => window.Module.catroadAudioState() === 'running', null, { timeout: 5_000 });
      await game.waitForState('Legal_PrivacyPolicy', 10_000);
      await page.waitForTimeout(1500);
      await game.clickGreenButton(await game.shot('02-privacy'), 'privacy policy', true);
      await game.waitForState('Wait', 10_000);
      const state = await pageState(page);
      // The page asked to keep the storage; headless Chromium may say no.
      assert.equal(typeof state.page.persistentStorage, 'boolean', 'persistent storage was asked for');
    });

    await t.test('stage 1 is played by touch alone', async () => {
      const stage = game.last((e) => e.ev === 'stage' && e.blocks);
      assert.equal(stage.no, 1);
      assert.equal(await clearStageByTouch(game, '03-stage-1'), 2);
      figures.coins = game.last((e) => e.ev === 'prefs' && e.key === 'userHaveCoinNum')?.value ?? 0;
      const state = await pageState(page);
      assert.equal(state.mouseEvents, 0, 'the page saw no mouse events');
      // Every vibration the game asked for reached the browser's vibrator, as asked.
      const asked = game.trace.filter((e) => e.ev === 'vibrate').map((e) => e.ms);
      assert.ok(asked.length > 0, 'the landings vibrate');
      assert.deepEqual(state.vibrations, asked);
    });

    await t.test('the service worker keeps every file of the build', async () => {
      const sw = await page.evaluate(async () => {
        const reg = await navigator.serviceWorker.ready;
        const cacheName = 'catroad-' + window.catroadPage.build;
        const cache = await caches.open(cacheName);
        const index = await (await fetch('catroad-build.json')).json();
        const missing = [];
        for (const name of [...Object.keys(index.files), 'catroad-build.json'])
          if (!(await cache.match(name))) missing.push(name);
        return {
          scope: reg.scope,
          active: !!reg.active,
          controlled: !!navigator.serviceWorker.controller,
          caches: await caches.keys(),
          cacheName,
          missing,
          persisted: navigator.storage && navigator.storage.persisted ? await navigator.storage.persisted() : null,
        };
      });
      figures.serviceWorker = sw;
      assert.ok(sw.active, 'a service worker is active');
      assert.ok(sw.controlled, 'it controls the page');
      assert.deepEqual(sw.caches, [sw.cacheName], 'one cache, named after the build');
      assert.deepEqual(sw.missing, [], 'every file is kept');
    });

    await t.test('offline, a reload starts the game with its progress', async () => {
      await context.setOffline(true);
      await game.open(url);
      const stage = await game.waitFor((e) => e.ev === 'stage' && e.blocks, 'the stage build', 30_000);
      assert.equal(stage.no, 2, 'the stage to play is 2');
      await game.waitForState('Wait', 30_000);
      assert.equal(game.last((e) => e.ev === 'state' && String(e.to).startsWith('Legal')), null, 'no legal pages again');
      const coins = game.trace.filter((e) => e.ev === 'coins').at(-1);
      assert.equal(coins?.have, figures.coins, 'the coins are kept');
      await page.waitForTimeout(1200);
      const img = await game.shot('05-offline-reload');
      assert.ok(region(img, [0, 0.1, 1, 0.5]).colours > 20, 'the field and HUD are drawn');
      const from = game.trace.length;
      const landing = await game.landOnNextBlock('touch');
      assert.equal(landing.success, true, 'offline, a touch still lands');
      await game.waitForState('Wait', 15_000, from + 1);
      await context.setOffline(false);
    });

    await t.test('a second tab leaves the progress to the first and says so', async () => {
      second = await context.newPage();
      const other = new Game(second, ARTIFACTS);
      await second.goto(url);
      await second.waitForFunction(() => window.catroadPage && window.catroadPage.failed, null, { timeout: 60_000 });
      const state = await pageState(second);
      assert.equal(state.page.dataLock, 'held-elsewhere');
      assert.match(state.page.failed, /open in another tab/);
      assert.equal(state.page.events['first-interactive-frame'], undefined, 'the second tab does not play');
      assert.equal(other.trace.filter((e) => e.ev === 'prefs').length, 0, 'nor save');
      assert.ok(!state.storage || state.storage.requested === 0, 'nor write the storage');
      await second.touchscreen.tap(195, 600);
      await other.shot('06-second-tab');
      await page.bringToFront();

      // The first tab plays on and saves; its progress is what a later launch finds.
      await page.bringToFront();
      figures.stageSavedByFirstTab = await clearStageByTouch(game, '06-stage-2');
      figures.coins = game.last((e) => e.ev === 'prefs' && e.key === 'userHaveCoinNum')?.value ?? figures.coins;
      figures.bestScore = game.last((e) => e.ev === 'prefs' && e.key === 'userBestScorePt')?.value;
      assert.equal(other.trace.filter((e) => e.ev === 'prefs').length, 0, 'the second tab still saves nothing');
    });

    await t.test('once the first tab is gone, the second one starts with all of it', async () => {
      await page.close();
      // The browser lets the lock go with the closed tab's document.
      await second.waitForFunction(
        async () => (await navigator.locks.query()).held.length === 0,
        null,
        { timeout: 10_000, polling: 100 },
      );
      const other = new Game(second, ARTIFACTS);
      await other.open(url);
      const stage = await other.waitFor((e) => e.ev === 'stage' && e.blocks, 'the stage build', 30_000);
      assert.ok(stage.no >= figures.stageSavedByFirstTab, `stage ${stage.no}, the first tab saved ${figures.stageSavedByFirstTab}`);
      await other.waitForState('Wait', 30_000);
      const coins = other.trace.filter((e) => e.ev === 'coins').at(-1);
      assert.equal(coins?.have, figures.coins, "the first tab's coins are kept");
      const texts = other.trace.filter((e) => e.ev === 'text').map((e) => e.text);
      if (figures.bestScore)
        assert.ok(texts.some((x) => x.includes(String(figures.bestScore))), `the best score ${figures.bestScore} is shown`);
      const state = await pageState(second);
      assert.equal(state.page.dataLock, 'acquired');
      await second.waitForTimeout(1200);
      await other.shot('08-second-tab-took-over');
    });

    await t.test('a new build deployed mid-stage waits, and the next launch takes it', async () => {
      assert.ok(SITE, 'CATROAD_PHONE_SITE names the served folder');
      const other = new Game(second, ARTIFACTS);
      await other.open(url);
      await other.waitForState('Wait', 30_000);
      const oldBuild = (await pageState(second)).page.build;
      let from = other.trace.length;
      const landing = await other.landOnNextBlock('touch');
      assert.equal(landing.success, true);
      await other.waitForState('Wait', 15_000, from + 1);
      const stage = other.last((e) => e.ev === 'stage' && e.blocks);

      // A new build on the server: the worker and the index name a new version.
      const newBuild = deployNewVersion(SITE, oldBuild);
      const waiting = await second.evaluate(async () => {
        const reg = await navigator.serviceWorker.getRegistration();
        await reg.update();
        for (let i = 0; i < 100 && !reg.waiting; i++) await new Promise((r) => setTimeout(r, 100));
        return !!reg.waiting;
      });
      assert.ok(waiting, 'the new build is installed and waits');
      // The stage goes on in the running build: no reload, the same game.
      from = other.trace.length;
      const more = await other.landOnNextBlock('touch');
      assert.equal(more.success, true, 'the stage goes on under the old build');
      const now = await pageState(second);
      assert.equal(now.page.build, oldBuild);
      assert.equal(other.trace.filter((e) => e.ev === 'stage' && e.blocks).at(-1), stage, 'still the same stage');

      // The next launch takes the new build and keeps the progress.
      await other.open(url);
      const after = await pageState(second);
      assert.ok(after.page.buildTakenAtLaunch, 'the launch took the waiting build and reloaded once');
      assert.equal(after.page.build, newBuild, 'the launch runs the new build');
      const caches = await second.evaluate(() => caches.keys());
      assert.deepEqual(caches, [`catroad-${newBuild}`], "the old build's cache is gone");
      const rebuilt = await other.waitFor((e) => e.ev === 'stage' && e.blocks, 'the stage build', 30_000);
      assert.ok(rebuilt.no >= figures.stageSavedByFirstTab, 'the progress is kept');
    });
  } finally {
    fs.writeFileSync(path.join(ARTIFACTS, 'trace.jsonl'), game.trace.map((e) => JSON.stringify(e)).join('\n') + '\n');
    fs.writeFileSync(path.join(ARTIFACTS, 'console.txt'), game.logs.join('\n') + '\n');
    fs.writeFileSync(path.join(ARTIFACTS, 'figures.json'), JSON.stringify(figures, null, 2) + '\n');
    await browser.close();
  }
});
