// The page around the game: the loading indicator, the few URL options the game takes,
// and the hooks the game calls (Module.onCatroadEvent). The browser test reads
// window.catroadPage.
(function () {
  'use strict';

  const loading = document.getElementById('loading');
  const statusText = document.getElementById('status');
  const bar = document.querySelector('#bar > div');
  const page = { events: {}, started: performance.now() };
  window.catroadPage = page;

  function fail(text) {
    loading.classList.remove('done');
    loading.classList.add('failed');
    statusText.textContent = text;
    page.failed = text;
  }

  // The game needs threads (shared memory, so a cross-origin isolated page) and WebGL 2.
  if (!window.crossOriginIsolated || typeof SharedArrayBuffer === 'undefined') {
    fail('This page must be served with cross-origin isolation: run scripts/web.');
    return;
  }
  if (!document.createElement('canvas').getContext('webgl2')) {
    fail('This browser has no WebGL 2.');
    return;
  }

  // Only these reach the game's command line, each checked against what it may be:
  // nothing from the address names a file or a folder.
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

  function progress(done, total) {
    bar.style.width = (total > 0 ? Math.min(100, (100 * done) / total) : 0) + '%';
  }

  window.Module = {
    arguments: args,
    canvas: document.getElementById('canvas'),
    // The game decodes its own PNG and WAV files; the browser need not do it at load.
    noImageDecoding: true,
    noAudioDecoding: true,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    setStatus(text) {
      // The packer reports "Downloading data... (done/total)".
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m) {
        const done = Number(m[1]);
        const total = Number(m[2]);
        progress(done, total);
        statusText.textContent = 'Loading… ' + Math.round(total / 1048576) + ' MB';
      } else if (text) {
        statusText.textContent = text.replace('...', '…');
      }
    },
    onCatroadEvent(name, value) {
      page.events[name] = value;
      if (name === 'first-frame') loading.classList.add('done');
      if (name === 'open-failed') fail('The game could not start drawing with WebGL 2.');
    },
    onRuntimeInitialized() {
      page.events['runtime-ready'] = performance.now();
    },
    onAbort(what) {
      fail('The game stopped: ' + what);
    },
  };

  // Ask the browser to keep the saved progress under storage pressure; it may say no.
  if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});

  const script = document.createElement('script');
  script.src = 'catroad.js';
  script.onerror = () => fail('The game could not be loaded.');
  document.body.appendChild(script);
})();
