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
import fs from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { decodePng } from './png.mjs';
import { Game, chromiumArgs, chromiumPath, findPatch, gridDifference, localOnly, region, isButtonGreen } from './game-page.mjs';

const URL_BASE = process.env.CATROAD_WEB_URL;
const ARTIFACTS = process.env.CATROAD_WEB_ARTIFACTS || path.resolve('artifacts');
const REFERENCE = process.env.CATROAD_DESKTOP_REFERENCE || '';
// The desktop reference is taken in a window of this size.
const VIEW = { width: 405, height: 720 };

// --- the test --------------------------------------------------------------------------

test('web build: first start, stage 1 by mouse, and a reload that keeps the progress', async (t) => {
  assert.ok(URL_BASE, 'CATROAD_WEB_URL names the served page');
  fs.mkdirSync(ARTIFACTS, { recursive: true });
  const browser = await chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    args: chromiumArgs(['--autoplay-policy=no-user-gesture-required']),
  });
  const context = await browser.newContext({ viewport: VIEW, deviceScaleFactor: 1, hasTouch: true });
  const page = await context.newPage();
  await localOnly(context);
  const game = new Game(page, ARTIFACTS);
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
