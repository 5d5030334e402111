// The web build's figures, from what a headless Chromium really does with the site:
//   - the first visit's download: every response body a plain static server (this one:
//     Last-Modified and 304 as python3 -m http.server, no compression, no other headers)
//     sent to a fresh browser, page and service worker alike, as sent (raw) and as gzip -9
//     would have sent it;
//   - navigation to the first interactive frame (the game scene's first drawn frame, on the
//     page's clock, which starts at navigation): online on a first visit, and offline on a
//     reload served by the service worker; the median of RUNS.
// Usage: node bench/web_figures.mjs SITE_DIR RUNS [JSON_OUT]
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';
import { createRequire } from 'node:module';
import { chromiumArgs, chromiumPath, localOnly } from '../tests/browser/game-page.mjs';

const require = createRequire(new URL('../tests/browser/package.json', import.meta.url));
const { chromium } = require('playwright-core');

const [site, runsText, jsonOut] = process.argv.slice(2);
const runs = Math.max(1, Number(runsText) || 5);
if (!site || !fs.existsSync(path.join(site, 'catroad-build.json'))) {
  console.error('usage: node bench/web_figures.mjs SITE_DIR RUNS [JSON_OUT] (SITE_DIR holds a web build)');
  process.exit(2);
}

const TYPES = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
};

// Every body sent, by path, for the visit under way.
let sent = [];
const gzipSizes = new Map();
function gzipSize(file, body) {
  if (!gzipSizes.has(file)) gzipSizes.set(file, zlib.gzipSync(body, { level: 9 }).length);
  return gzipSizes.get(file);
}

const server = http.createServer((req, res) => {
  const url = new URL(req.url, 'http://localhost');
  let name = decodeURIComponent(url.pathname).replace(/^\/+/, '') || 'index.html';
  const file = path.resolve(site, name);
  if (!file.startsWith(path.resolve(site) + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    res.writeHead(404);
    res.end();
    sent.push({ name, bytes: 0, gzip: 0, status: 404 });
    return;
  }
  // As python3 -m http.server does: Last-Modified, and 304 for a copy the browser has.
  const modified = new Date(Math.floor(fs.statSync(file).mtimeMs / 1000) * 1000);
  const since = Date.parse(req.headers['if-modified-since'] || '');
  if (!Number.isNaN(since) && modified.getTime() <= since) {
    res.writeHead(304, { 'Last-Modified': modified.toUTCString() });
    res.end();
    sent.push({ name, bytes: 0, gzip: 0, status: 304 });
    return;
  }
  const body = fs.readFileSync(file);
  res.writeHead(200, {
    'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
    'Content-Length': body.length,
    'Last-Modified': modified.toUTCString(),
  });
  res.end(body);
  sent.push({ name, bytes: body.length, gzip: gzipSize(file, body), status: 200 });
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const base = `http://127.0.0.1:${server.address().port}/`;
const url = `${base}?lang=en&country=GB&seed=1`;

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

async function firstInteractiveFrame(page) {
  await page.waitForFunction(
    () => window.catroadPage && (window.catroadPage.failed || window.catroadPage.events['first-interactive-frame']),
    null,
    { timeout: 120_000 },
  );
  const state = await page.evaluate(() => window.catroadPage);
  if (state.failed) throw new Error(`the page failed: ${state.failed}`);
  return state.events['first-interactive-frame'];
}

// The service worker has every file it keeps, and nothing more is on the way.
async function offlineReady(page) {
  await page.evaluate(async () => {
    const reg = await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller)
      await new Promise((r) => navigator.serviceWorker.addEventListener('controllerchange', r, { once: true }));
    return reg.scope;
  });
  let quiet = sent.length;
  for (let i = 0; i < 20; i++) {
    await page.waitForTimeout(250);
    if (sent.length === quiet) break;
    quiet = sent.length;
  }
}

const browser = await chromium.launch({ executablePath: chromiumPath(), headless: true, args: chromiumArgs() });
const online = [];
const offline = [];
let download = null;
try {
  for (let i = 0; i < runs; i++) {
    // A fresh profile: empty HTTP cache, no service worker, no storage.
    const context = await browser.newContext({
      viewport: { width: 390, height: 844 },
      deviceScaleFactor: 3,
      isMobile: true,
      hasTouch: true,
    });
    await localOnly(context);
    const page = await context.newPage();
    sent = [];
    await page.goto(url);
    online.push(await firstInteractiveFrame(page));
    await offlineReady(page);
    if (!download) download = sent.slice();
    await context.setOffline(true);
    await page.reload();
    offline.push(await firstInteractiveFrame(page));
    await context.close();
  }
} finally {
  await browser.close();
  server.close();
}

const raw = download.reduce((a, r) => a + r.bytes, 0);
const gz = download.reduce((a, r) => a + r.gzip, 0);
const figures = {
  firstVisit: { requests: download.length, rawBytes: raw, gzipBytes: gz, files: download },
  firstInteractiveFrameMs: { runs, online: median(online), offline: median(offline), onlineAll: online, offlineAll: offline },
};
if (jsonOut) fs.writeFileSync(jsonOut, JSON.stringify(figures, null, 2) + '\n');

const row = (a, b, c) => console.log(`| ${a.padEnd(56)} | ${String(b).padStart(14)} | ${c.padEnd(10)} |`);
const mb = (b) => (b / 1048576).toFixed(2);
console.log('');
console.log(`Web build (headless Chromium as a phone, plain static server; times from navigation, median of ${runs})`);
console.log('');
row('figure', 'value', 'unit');
console.log(`|${'-'.repeat(58)}|${'-'.repeat(16)}|${'-'.repeat(12)}|`);
const full = download.filter((r) => r.status === 200).length;
row(`first visit download, raw (${download.length} requests, ${full} with a body)`, mb(raw), 'MB');
row('first visit download, gzip -9', mb(gz), 'MB');
for (const r of [...download].sort((a, b) => b.bytes - a.bytes).slice(0, 3))
  row(`  ${r.name}, raw / gzip -9`, `${mb(r.bytes)} / ${mb(r.gzip)}`, 'MB');
row('to first interactive frame, online (first visit)', median(online).toFixed(0), 'ms');
row('to first interactive frame, offline (reload)', median(offline).toFixed(0), 'ms');
