// The page around the game: it takes a new build only at launch, keeps one tab the owner
// of the saved progress, downloads the game with a real progress bar, keeps the files for
// offline play, passes the few URL options the game takes and holds the hooks the game
// calls (Module.onCatroadEvent). The browser test reads window.catroadPage.
(function () {
  'use strict';

  const loading = document.getElementById('loading');
  const statusText = document.getElementById('status');
  const bar = document.querySelector('#bar > div');
  const page = { events: {}, started: performance.now(), fetched: {} };
  window.catroadPage = page;

  // What the page shows before the game draws; the game's own texts come later.
  const japanese = /^ja\b/i.test(new URLSearchParams(location.search).get('lang') || navigator.language || '');
  const texts = japanese
    ? {
        loading: '読み込み中…',
        noWebGl: 'このブラウザは WebGL 2 に対応していません。',
        notLoaded: 'ゲームを読み込めませんでした。通信環境を確かめて、もう一度開いてください。',
        stopped: 'ゲームが止まりました: ',
        noDrawing: 'WebGL 2 で描画を始められませんでした。',
      }
    : {
        loading: 'Loading…',
        noWebGl: 'This browser has no WebGL 2.',
        notLoaded: 'The game could not be loaded. Check the connection and open it again.',
        stopped: 'The game stopped: ',
        noDrawing: 'The game could not start drawing with WebGL 2.',
      };

  function fail(text) {
    loading.classList.remove('done');
    loading.classList.add('failed');
    statusText.textContent = text;
    page.failed = text;
  }

  function progress(done, total) {
    const share = total > 0 ? Math.min(1, done / total) : 0;
    bar.style.width = (100 * share).toFixed(1) + '%';
    page.progress = share;
    statusText.textContent = texts.loading + ' ' + Math.round(100 * share) + '%';
  }

  // Only these reach the game's command line, each checked against what it may be:
  // nothing from the address names a file or a folder.
  function gameArguments() {
    const params = new URLSearchParams(location.search);
    const args = [];
    const options = {
      lang: [/^[a-z]{2}$/, '--lang'],
      country: [/^[A-Z]{2}$/, '--country'],
      seed: [/^[0-9]{1,18}$/, '--seed'],
      ads: [/^(fill|nofill|watch|close-early|play-fail)$/, '--ads'],
      autoplay: [/^(perfect|hit|miss|random)$/, '--autoplay'],
      log: [/^(info|warning|error)$/, '--log-level'],
    };
    for (const [name, [pattern, flag]] of Object.entries(options)) {
      const value = params.get(name);
      if (value !== null && pattern.test(value)) args.push(flag, value);
    }
    if (params.get('trace') === '1') args.push('--trace', '-');
    return args;
  }

  // --- a new build, at launch only ------------------------------------------------------

  // A build that arrived while the game was played waits. At launch, before anything is
  // loaded, it takes over, unless another tab runs the game (it holds the saved progress:
  // its files are not changed under it).
  async function takeWaitingBuild(lockAnswer) {
    if (!('serviceWorker' in navigator) || lockAnswer === 'held-elsewhere') return false;
    const reg = await navigator.serviceWorker.getRegistration();
    if (!reg || !reg.waiting || !navigator.serviceWorker.controller) return false;
    const answer = await new Promise((resolve) => {
      const channel = new MessageChannel();
      channel.port1.onmessage = (e) => resolve(e.data);
      reg.waiting.postMessage({ type: 'take-over-at-launch' }, [channel.port2]);
      setTimeout(() => resolve({ activated: false }), 5000);
    });
    if (!answer.activated) return false;
    await new Promise((resolve) => {
      navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true });
      setTimeout(resolve, 5000);
    });
    try {
      sessionStorage.setItem('catroad-build-taken-at-launch', String(Date.now()));
    } catch (e) {
      // no session storage: nothing to tell the next document
    }
    if (page.releaseDataLock) page.releaseDataLock();
    location.reload();
    return true;
  }

  // --- one tab owns the progress --------------------------------------------------------

  // The game asks for the answer when it starts (Module.catroadDataLock). The lock is held
  // until the page goes; a tab that did not get it never writes the saved progress. A tab
  // that is going (closed, or this one reloading) lets go a moment after, so the page
  // waits that long before it calls the game open elsewhere.
  const LOCK_WAIT_MS = 2000;
  function askForTheDataLock() {
    if (!navigator.locks || !navigator.locks.request || typeof AbortController === 'undefined')
      return Promise.resolve('unavailable');
    return new Promise((resolve) => {
      const giveUp = new AbortController();
      const timer = setTimeout(() => giveUp.abort(), LOCK_WAIT_MS);
      navigator.locks
        .request('catroad-saved-progress', { signal: giveUp.signal }, () => {
          clearTimeout(timer);
          resolve('acquired');
          return new Promise((release) => {
            page.releaseDataLock = release;
          });
        })
        .catch((e) => resolve(e && e.name === 'AbortError' ? 'held-elsewhere' : 'unavailable'));
    });
  }

  // --- the download ---------------------------------------------------------------------

  async function fetchJson(name) {
    const response = await fetch(name, { cache: 'no-cache' });
    if (!response.ok) throw new Error(name + ': ' + response.status);
    return response.json();
  }

  // Reads `name` whole, counting its bytes into `counts[name]` as they arrive.
  async function download(name, counts, onBytes) {
    const response = await fetch(name, { cache: 'no-cache' });
    if (!response.ok) throw new Error(name + ': ' + response.status);
    const reader = response.body.getReader();
    const parts = [];
    let have = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      parts.push(value);
      have += value.length;
      counts[name] = have;
      onBytes();
    }
    const bytes = new Uint8Array(have);
    let at = 0;
    for (const p of parts) {
      bytes.set(p, at);
      at += p.length;
    }
    page.fetched[name] = have;
    return { bytes, type: response.headers.get('Content-Type') || 'application/octet-stream' };
  }

  // The first visit keeps the big files for offline play right away, so that the service
  // worker need not fetch them a second time.
  async function keepForOffline(version, files) {
    if (!('caches' in window) || !version || navigator.serviceWorker?.controller) return;
    try {
      const cache = await caches.open('catroad-' + version);
      await Promise.all(
        Object.entries(files).map(([name, f]) =>
          cache.put(name, new Response(f.bytes, { headers: { 'Content-Type': f.type } })),
        ),
      );
    } catch (e) {
      console.warn('catroad: offline copy: ' + e);
    }
  }

  function registerServiceWorker() {
    if (!('serviceWorker' in navigator)) return;
    navigator.serviceWorker
      .register('catroad-sw.js', { updateViaCache: 'none' })
      .then((reg) => {
        page.serviceWorker = 'registered';
        reg.addEventListener('updatefound', () => {
          page.serviceWorker = 'update-found';
        });
      })
      .catch((e) => {
        page.serviceWorker = 'failed: ' + e;
        console.warn('catroad: service worker: ' + e);
      });
  }

  function startGame(build, wasm, data, script, lockAnswer) {
    window.Module = {
      arguments: gameArguments(),
      canvas: document.getElementById('canvas'),
      wasmBinary: wasm.bytes.buffer,
      getPreloadedPackage: () => data.bytes.buffer,
      catroadDataLock: lockAnswer,
      catroadReleaseDataLock: () => page.releaseDataLock && page.releaseDataLock(),
      // The game decodes its own PNG and WAV files; the browser need not do it at load.
      noImageDecoding: true,
      noAudioDecoding: true,
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
      setStatus() {},
      onCatroadEvent(name, value) {
        page.events[name] = value;
        if (name === 'first-frame') loading.classList.add('done');
        if (name === 'open-failed') fail(texts.noDrawing);
      },
      // The game did not start: another tab owns the saved progress, or the like.
      onCatroadStartFailure(title, text) {
        page.startFailure = { title, text };
        fail(text);
      },
      onRuntimeInitialized() {
        page.events['runtime-ready'] = performance.now();
      },
      onAbort(what) {
        fail(texts.stopped + what);
      },
    };
    page.build = build.version;
    page.dataLock = lockAnswer;
    const element = document.createElement('script');
    element.textContent = new TextDecoder().decode(script.bytes);
    document.body.appendChild(element);
  }

  async function launch() {
    const lock = await askForTheDataLock();
    if (await takeWaitingBuild(lock)) return;
    try {
      page.buildTakenAtLaunch = sessionStorage.getItem('catroad-build-taken-at-launch');
      sessionStorage.removeItem('catroad-build-taken-at-launch');
    } catch (e) {
      // no session storage
    }
    if (!document.createElement('canvas').getContext('webgl2')) {
      fail(texts.noWebGl);
      return;
    }
    progress(0, 1);
    let build;
    try {
      build = await fetchJson('catroad-build.json');
    } catch (e) {
      console.warn('catroad: ' + e);
      fail(texts.notLoaded);
      return;
    }
    const sizes = build.files || {};
    const names = ['catroad.js', 'catroad.wasm', 'catroad.data'];
    const total = names.reduce((sum, n) => sum + (sizes[n] || 0), 0);
    const counts = {};
    const onBytes = () => progress(Object.values(counts).reduce((a, b) => a + b, 0), total);
    let script, wasm, data;
    try {
      [script, wasm, data] = await Promise.all(names.map((n) => download(n, counts, onBytes)));
    } catch (e) {
      console.warn('catroad: ' + e);
      fail(texts.notLoaded);
      return;
    }
    progress(total, total);
    await keepForOffline(build.version, { 'catroad.js': script, 'catroad.wasm': wasm, 'catroad.data': data });
    registerServiceWorker();
    startGame(build, wasm, data, script, lock);
  }

  // Ask the browser to keep the saved progress under storage pressure; it may say no.
  if (navigator.storage && navigator.storage.persist)
    navigator.storage
      .persist()
      .then((granted) => {
        page.persistentStorage = granted;
      })
      .catch(() => {});

  // No long-press menu, no selection and no gesture zoom anywhere on the page.
  for (const type of ['contextmenu', 'selectstart', 'gesturestart', 'dblclick'])
    document.addEventListener(type, (e) => e.preventDefault(), { passive: false });
  document.addEventListener(
    'touchmove',
    (e) => {
      if (e.touches.length > 1 || e.target === document.body) e.preventDefault();
    },
    { passive: false },
  );

  launch();
})();
