// The page around the game: the loading screen with its progress, the game's command
// line from the page's query, the history entry that turns the browser's back button
// and back gesture into the game's back key, audio from the first touch, the service
// worker, and what tests read of a run (window.tambrik).
//
// Query: ?seed=N (reproducible draws), ?pseudo (pseudo-localised texts),
//        ?script=URL (run that automation script; its JSON lines go to the console and
//        to window.tambrik.lines), ?nosw (no service worker).
// A test may set window.TAMBRIK_RECORDS ({"game": text, ...}) before the page loads:
// those record files are written before the game reads any.
(function () {
  'use strict';
  const files = window.TAMBRIK_FILES;
  const query = new URLSearchParams(location.search);
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const fill = document.getElementById('loading-fill');
  const statusLine = document.getElementById('loading-status');
  const russian = !/^en/i.test(navigator.language || '');

  let finishRun;
  const run = {
    lines: [],         // what the game printed, line by line
    errors: [],        // what it printed as errors
    status: null,      // the script's exit status, once it ended
    firstFrame: null,  // ms from navigation to the first presented frame
    ended: false,      // the game ended (the back key on the menu)
    done: new Promise(function (resolve) { finishRun = resolve; }),
    // What the automation's dump command prints, of the game being played; null before it runs.
    dump: function () {
      const text = Module.UTF8ToString(Module._tambrik_dump());
      return text ? JSON.parse(text) : null;
    },
    // Frames the game has drawn so far (it draws only those that changed).
    renderedFrames: function () { return Module._tambrik_rendered_frames(); },
    // Reads a record file ("game", "endings.ini") as the game wrote it; null when missing.
    record: function (name) {
      try { return Module.FS.readFile(storage + '/' + name, { encoding: 'utf8' }); } catch (e) { return null; }
    },
    // The rasterized pictures kept in IndexedDB: how often they were written out, whether a
    // write is due, and each file's time of writing (a picture read back keeps the time it was first written).
    keptArt: function () {
      const kept = Module.tambrikKeptArt;
      const files = {};
      if (kept) {
        Module.FS.readdir('/cache').forEach(function (name) {
          if (name !== '.' && name !== '..') files[name] = Module.FS.stat('/cache/' + name).mtime.getTime();
        });
      }
      return { saves: kept ? kept.saves : 0, pending: !!kept && (kept.busy || kept.timer !== null),
               files: files };
    },
  };
  window.tambrik = run;

  function fail(message) {
    statusLine.textContent = message;
    fill.style.width = '0%';
    loading.classList.remove('done');
  }

  // --- history: the back key ---

  // On a screen whose back key does not end the game the page keeps one history entry of
  // its own above the page's: the browser's back takes it, and the game gets its back key.
  // On the menu (where back ends the game) there is none, so back leaves the page, and an
  // installed app closes, as the game's end does natively.
  const history_ = { armed: false, exits: true, ignoredPops: 0 };
  function arm() {
    if (history_.armed) return;
    history_.armed = true;
    history.pushState({ tambrik: 'back' }, '');
  }
  function disarm() {
    if (!history_.armed) return;
    history_.armed = false;
    history_.ignoredPops++;
    history.back();
  }
  window.addEventListener('popstate', function () {
    if (history_.ignoredPops > 0) {
      history_.ignoredPops--;
      return;
    }
    if (!history_.armed) return;
    history_.armed = false;
    Module._tambrik_back();
    // Back on a screen that stays (or goes to another that needs the entry): the entry again,
    // once the game's next frame has taken the key.
    requestAnimationFrame(function () {
      requestAnimationFrame(function () { if (!history_.exits && !run.ended) arm(); });
    });
  });

  const page = {
    screen: function (name, exits) {
      history_.exits = exits;
      if (exits) disarm(); else arm();
    },
    ended: function () {
      run.ended = true;
      // Back past the page; where nothing is before it, a new game after a moment.
      history.back();
      setTimeout(function () {
        if (document.visibilityState === 'hidden') return;
        run.ended = false;
        Module._tambrik_restart();
      }, 600);
    },
    firstFrame: function () {
      run.firstFrame = performance.now();
      registerWorker();
      loading.classList.add('done');
      setTimeout(function () { loading.style.display = 'none'; }, 300);
    },
    scriptDone: function (status) {
      run.status = status;
      finishRun(status);
    },
  };

  // --- audio: browsers start it only inside a touch, a click or a key ---

  // The game's sounds are made at 16 kHz (platform/sdl/audio.h): a context running at that
  // rate spares the page resampling them on its main thread, at three times the samples,
  // in SDL's audio callback; the browser resamples for the speakers on its audio thread.
  // SDL takes the context it finds here. Made suspended, until the first touch.
  function audioContext() {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return undefined;
    try {
      return new Context({ sampleRate: 16000, latencyHint: 'playback' });
    } catch (e) {
      return new Context();
    }
  }

  const audio = {
    wanted: true,  // until the game says otherwise
    touched: false,
    rest: null,
    context: function () { return window.Module && Module.SDL2 && Module.SDL2.audioContext; },
    want: function (sounding) {
      audio.wanted = sounding;
      clearTimeout(audio.rest);
      const context = audio.context();
      if (!context) return;
      if (sounding) {
        if (audio.touched && context.state === 'suspended') context.resume();
      } else {
        // Not at once: the next click is likely near, and resuming takes a moment.
        audio.rest = setTimeout(function () { if (context.state === 'running') context.suspend(); }, 1000);
      }
    },
  };
  function resumeAudio() {
    audio.touched = true;
    const context = audio.context();
    if (audio.wanted && context && context.state === 'suspended') context.resume();
  }
  ['touchend', 'pointerup', 'mousedown', 'keydown'].forEach(function (type) {
    document.addEventListener(type, resumeAudio, { capture: true, passive: true });
  });
  // The game's loop wakes only once in a while on a still screen: input, the page shown
  // again or resized, wakes it at once, so its answer is drawn in the next frame.
  function wake() {
    if (window.Module && Module._tambrik_wake) Module._tambrik_wake();
  }
  ['touchstart', 'touchend', 'pointerdown', 'pointerup', 'pointermove', 'mousedown', 'keydown', 'keyup', 'wheel']
    .forEach(function (type) { window.addEventListener(type, wake, { capture: true, passive: true }); });
  ['resize', 'focus', 'popstate', 'pageshow'].forEach(function (type) { window.addEventListener(type, wake); });
  document.addEventListener('visibilitychange', wake);
  // One tap is one press and one release. After a touch, browsers also send the mouse
  // events they make of it; the game would take those for a second tap. They are stopped
  // here, before the game's own listeners on the canvas hear them. A click on the page's
  // accessible mirror (page/mirror.js) is a screen reader's, never one of those: it stays.
  let lastTouch = -Infinity;
  ['touchstart', 'touchmove', 'touchend', 'touchcancel'].forEach(function (type) {
    window.addEventListener(type, function () { lastTouch = performance.now(); }, { capture: true, passive: true });
  });
  ['mousedown', 'mouseup', 'mousemove', 'click', 'dblclick'].forEach(function (type) {
    window.addEventListener(type, function (e) {
      if (e.target.closest && e.target.closest('#mirror')) return;
      if (performance.now() - lastTouch < 1000) e.stopImmediatePropagation();
    }, { capture: true });
  });
  // No page gestures over the game: zoom on iOS, the long-press menu elsewhere.
  document.addEventListener('gesturestart', function (e) { e.preventDefault(); });
  document.addEventListener('contextmenu', function (e) { e.preventDefault(); });

  // --- the command line ---

  const storage = '/records';
  const args = [];
  if (query.has('seed')) args.push('--seed', query.get('seed'));
  if (query.has('pseudo')) args.push('--pseudo');
  const scriptUrl = query.get('script');
  if (scriptUrl) args.push('--script', '/tambrik-script');

  window.Module = {
    arguments: args,
    canvas: canvas,
    tambrikPage: page,
    SDL2: { audioContext: audioContext() },
    tambrikAudio: audio,
    presetRecords: window.TAMBRIK_RECORDS,
    print: function (line) {
      run.lines.push(line);
      console.log(line);
    },
    printErr: function (line) {
      run.errors.push(line);
      console.error(line);
    },
    locateFile: function (name) { return files[name] ? files[name].url : name; },
    preRun: [],
    onAbort: function (what) { fail((russian ? 'Игра остановилась: ' : 'The game stopped: ') + what); },
  };

  // --- loading, with progress over everything downloaded ---

  const total = Object.keys(files).reduce(function (sum, name) { return sum + files[name].size; }, 0);
  let received = 0;
  function progress(bytes) {
    received += bytes;
    fill.style.width = Math.min(100, Math.round(100 * received / total)) + '%';
  }

  function download(name) {
    return fetch(files[name].url).then(function (response) {
      if (!response.ok) throw new Error(name + ': ' + response.status);
      if (!response.body || !response.body.getReader) {
        return response.arrayBuffer().then(function (b) { progress(b.byteLength); return b; });
      }
      const reader = response.body.getReader();
      const parts = [];
      let length = 0;
      function next() {
        return reader.read().then(function (chunk) {
          if (chunk.done) {
            const whole = new Uint8Array(length);
            let at = 0;
            parts.forEach(function (p) { whole.set(p, at); at += p.length; });
            return whole.buffer;
          }
          parts.push(chunk.value);
          length += chunk.value.length;
          progress(chunk.value.length);
          return next();
        });
      }
      return next();
    });
  }

  function addScript(name) {
    return new Promise(function (resolve, reject) {
      const script = document.createElement('script');
      script.src = files[name].url;
      script.onload = function () { progress(files[name].size); resolve(); };
      script.onerror = function () { reject(new Error(name)); };
      document.body.appendChild(script);
    });
  }

  const scriptText = scriptUrl
    ? fetch(scriptUrl).then(function (r) { if (!r.ok) throw new Error(scriptUrl + ': ' + r.status); return r.text(); })
    : Promise.resolve(null);

  Promise.all([download('tambrik.wasm'), download('tambrik.data'), scriptText]).then(function (got) {
    Module.wasmBinary = got[0];
    // The data package's loader asks for its file instead of downloading it again.
    Module.getPreloadedPackage = function () { return got[1]; };
    if (got[2] !== null) {
      Module.preRun.push(function () { Module.FS.writeFile('/tambrik-script', got[2]); });
    }
    return addScript('tambrik-data.js').then(function () { return addScript('tambrik.js'); });
  }).catch(function (error) {
    fail((russian ? 'Не удалось загрузить игру: ' : 'The game could not be loaded: ') + error.message);
  });

  // --- offline: the service worker keeps this build's files ---

  // Registered once the game runs: by then this page has everything it needs, so a newer
  // build's worker taking over cannot leave it without a file.
  function registerWorker() {
    if (!('serviceWorker' in navigator) || query.has('nosw')) return;
    navigator.serviceWorker.register('sw.js').catch(function () { /* plays online all the same */ });
  }
})();
