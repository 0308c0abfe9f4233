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
    // The page's sound: its context's state, the music's ('stopped', 'playing', 'paused'),
    // whether the game has made the music yet, and the seconds into it.
    sound: function () {
      return { context: audio.context ? audio.context.state : null, music: audio.state,
               made: !!audio.track, position: audio.track ? audio.position() : 0 };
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

  // --- sound: the game's click and music, played by Web Audio ---

  // The game makes its sounds (platform/web/audio.h) and hands them here as samples; they
  // play on the browser's audio thread, looped by the browser itself, so the page's own
  // thread does nothing for them. Made at the sounds' own rate, 16 kHz; the browser
  // resamples for the speakers. Browsers start a context only inside a touch, a click or a
  // key: until the first, it waits suspended. While nothing is to be heard (the music off
  // or paused, no click ringing) it is suspended again after a moment.
  function audioContext() {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return null;
    try {
      return new Context({ sampleRate: 16000, latencyHint: 'playback' });
    } catch (e) {
      try { return new Context(); } catch (e2) { return null; }
    }
  }

  const kVoices = 4;  // clicks that ring together; one more stops the oldest
  const audio = {
    context: audioContext(),
    touched: false,
    click: null,       // AudioBuffer
    track: null,       // the music's AudioBuffer, once the game has made it
    loopStart: 0,      // seconds: where the music goes on from after its end
    state: 'stopped',  // of the music: 'playing', 'paused'
    offset: 0,         // seconds into the music it plays from (paused: where it stopped)
    source: null,      // the music's node while it plays
    startedAt: 0,      // the context's time when `source` began at `offset`
    voices: [],
    rest: null,

    // Null where the browser cannot hold it (some older ones refuse a rate this low):
    // the game plays on, silent.
    buffer: function (samples, rate) {
      if (!audio.context || samples.length === 0) return null;
      let buffer;
      try {
        buffer = audio.context.createBuffer(1, samples.length, rate);
      } catch (e) {
        console.warn('tambrik: no sound: ' + e.message);
        return null;
      }
      const data = buffer.getChannelData(0);
      for (let i = 0; i < samples.length; i++) data[i] = samples[i] / 32768;
      return buffer;
    },
    setClick: function (samples, rate) { audio.click = audio.buffer(samples, rate); },
    setMusic: function (samples, loopStart, rate) {
      audio.track = audio.buffer(samples, rate);
      audio.loopStart = loopStart / rate;
      audio.play();  // if the game started it meanwhile
    },

    // Seconds into the music now, round its loop.
    position: function () {
      if (!audio.source) return audio.offset;
      const end = audio.track.duration;
      let at = audio.offset + audio.context.currentTime - audio.startedAt;
      if (at >= end) at = audio.loopStart + (at - audio.loopStart) % (end - audio.loopStart);
      return at;
    },
    play: function () {
      if (audio.state !== 'playing' || !audio.track || audio.source) return;
      const source = audio.context.createBufferSource();
      source.buffer = audio.track;
      source.loop = true;
      source.loopStart = audio.loopStart;
      source.loopEnd = audio.track.duration;
      source.connect(audio.context.destination);
      source.start(0, audio.offset);
      audio.source = source;
      audio.startedAt = audio.context.currentTime;
      audio.rouse();
    },
    stop: function () {
      if (!audio.source) return;
      audio.offset = audio.position();
      audio.source.stop();
      audio.source.disconnect();
      audio.source = null;
    },
    music: function (command) {
      if (command === 'start') {
        audio.stop();
        audio.offset = 0;
        audio.state = 'playing';
        audio.play();
      } else if (command === 'pause' && audio.state === 'playing') {
        audio.stop();
        audio.state = 'paused';
        audio.rouse();
      } else if (command === 'resume' && audio.state === 'paused') {
        audio.state = 'playing';
        audio.play();
      }
    },
    playClick: function () {
      if (!audio.click) return;
      const voice = audio.context.createBufferSource();
      voice.buffer = audio.click;
      voice.connect(audio.context.destination);
      voice.onended = function () {
        audio.voices = audio.voices.filter(function (v) { return v !== voice; });
        voice.disconnect();
        audio.rouse();
      };
      if (audio.voices.length >= kVoices) audio.voices.shift().stop();
      audio.voices.push(voice);
      voice.start();
      audio.rouse();
    },

    sounding: function () { return audio.state === 'playing' || audio.voices.length > 0; },
    // Runs the context while there is something to hear (once the player has touched the
    // page); suspends it a moment after there is not: the next click is likely near, and
    // resuming takes a while. While the page is hidden (another app, another tab, the
    // phone locked) it is silent at once, as a phone's game goes quiet in the background;
    // shown again, the music goes on from where it was.
    rouse: function () {
      const context = audio.context;
      if (!context) return;
      clearTimeout(audio.rest);
      if (document.visibilityState === 'hidden') {
        if (context.state === 'running') context.suspend();
      } else if (audio.sounding()) {
        if (audio.touched && context.state === 'suspended') context.resume();
      } else {
        audio.rest = setTimeout(function () {
          if (!audio.sounding() && context.state === 'running') context.suspend();
        }, 1000);
      }
    },
  };
  document.addEventListener('visibilitychange', function () { audio.rouse(); });
  function resumeAudio() {
    audio.touched = true;
    audio.rouse();
  }
  ['touchend', 'pointerup', 'mousedown', 'keydown'].forEach(function (type) {
    document.addEventListener(type, resumeAudio, { capture: true, passive: true });
  });
  // The game's loop wakes only once in a while on a still screen: input, the page shown
  // again or resized, wakes it at once, so its answer is drawn in the next frame. A touch
  // beginning or ending and a key are answered in the next frame even between two of the
  // game's ticks (a display faster than 60 Hz); a move only wakes it.
  function wake(e) {
    if (window.Module && Module._tambrik_wake) Module._tambrik_wake(e && answered[e.type] ? 1 : 0);
  }
  const answered = { touchstart: 1, touchend: 1, pointerdown: 1, pointerup: 1, mousedown: 1, keydown: 1, keyup: 1 };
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
