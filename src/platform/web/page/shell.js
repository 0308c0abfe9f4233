// The page around the game: the loading screen with its progress, the game's command
// line from the page's query, the history entry that turns the browser's back button
// and back gesture into the game's back key, audio from the first touch, the service
// worker, and what tests read of a run (window.tambrik).
//
// Query: ?seed=N (reproducible draws), ?pseudo (pseudo-localised texts),
//        ?script=URL (run that automation script, of this site only, on records of its own
//        that the player's never see; its JSON lines go to the console and to
//        window.tambrik.lines), ?nosw (no service worker).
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
    waiting: false,    // a screen waits for the second download, behind the loading screen
    // The second download (what the first frame does not need): asked for, in the file system.
    rest: { requested: false, arrived: false, arrivedAt: null },
    // The program's deferred part: joined to the first (after the first frame, or at once
    // for a script), and how often code of it ran before it was here, which loads it then.
    deferred: { split: false, joined: false, joinedAt: null, early: 0 },
    shownAfterWait: null,  // ms from navigation to the last frame drawn once what it waited for came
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
      const folder = Module.tambrikRecords ? Module.tambrikRecords.path : '/records';
      try { return Module.FS.readFile(folder + '/' + name, { encoding: 'utf8' }); } catch (e) { return null; }
    },
    // The page's sound: its context's state, the music's ('stopped', 'playing', 'paused'),
    // whether the game has made the music yet, and the seconds into it.
    sound: function () {
      return { context: audio.context ? audio.contextState() : null, music: audio.state,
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
               ahead: !!(window.Module && Module.calledRun && Module._tambrik_working_ahead()), files: files };
    },
  };
  window.tambrik = run;

  // The loading screen: up until the first frame, and again while a screen waits for files of
  // the second download; it fades out when the game shows.
  let hiding = null;
  function showLoading(shown) {
    clearTimeout(hiding);
    if (shown) {
      loading.style.display = '';
      loading.classList.remove('done');
    } else {
      loading.classList.add('done');
      hiding = setTimeout(function () { loading.style.display = 'none'; }, 300);
    }
  }

  function fail(message) {
    statusLine.textContent = message;
    fill.style.width = '0%';
    showLoading(true);
  }

  // --- history: the back key ---

  // The page keeps one history entry of its own above the page's: the browser's back takes
  // it, and the game gets its back key. Where that key ends the game (the menu, the language
  // screen) the game says so, and the page goes back past itself: an installed app closes,
  // as the game's end does natively.
  function onOwnEntry() { return !!(history.state && history.state.tambrik === 'back'); }
  const history_ = { armed: onOwnEntry() };  // a page loaded again stays on its entry
  function arm() {
    if (history_.armed) return;
    history_.armed = true;
    history.pushState({ tambrik: 'back' }, '');
  }
  window.addEventListener('popstate', function () {
    if (!history_.armed) return;
    history_.armed = false;
    Module._tambrik_back();
    // Back on a screen that stays (or goes to another that needs the entry): the entry again,
    // once the game's next frame has taken the key.
    requestAnimationFrame(function () {
      requestAnimationFrame(function () { if (!run.ended) arm(); });
    });
  });

  const page = {
    screen: function () { arm(); },
    ended: function () {
      run.ended = true;
      // Back past the page, and past its own entry where the game ended by a key of its own;
      // where nothing is before it, a new game after a moment.
      const steps = history_.armed ? 2 : 1;
      history_.armed = false;
      history.go(-steps);
      setTimeout(function () {
        if (document.visibilityState === 'hidden') return;
        // Still on the page's own entry: there was nothing before it to go back to.
        if (onOwnEntry()) history_.armed = true;
        run.ended = false;
        Module._tambrik_restart();
      }, 600);
    },
    firstFrame: function () {
      run.firstFrame = performance.now();
      answerInHandlers();
      shown();
      showLoading(false);
      loadDeferred();
      loadRest();
      // The tab's icon only now: asked for with the page, it shared the phone's network with
      // the program.
      const icon = document.getElementById('tab-icon');
      icon.type = 'image/png';
      icon.sizes = '192x192';
      icon.href = 'icons/icon-192.png';
    },
    // A screen needs files of the second download that are not here yet: the loading screen
    // shows over the game, which waits, until they are.
    waiting: function (on) {
      run.waiting = on;
      if (!on) run.shownAfterWait = performance.now();
      if (on) {
        fill.style.width = Math.min(100, Math.round(100 * rest.received / rest.size)) + '%';
        statusLine.textContent = rest.retrying ? waitingForNetwork() : '';
        loadRest();
      }
      showLoading(on);
    },
    scriptDone: function (status) {
      run.status = status;
      finishRun(status);
    },
    copy: function (text) { copyStory(text); },
    // Not while the page is hidden: its frames take the work up again once it is shown.
    spareSoon: function () { spare.port2.postMessage(0); },
  };
  const spare = new MessageChannel();
  spare.port1.onmessage = function () {
    if (window.Module && Module.calledRun) Module._tambrik_spare_slice(document.visibilityState === 'hidden' ? 0 : 1);
  };

  // --- the clipboard: a share's story ---

  // The game copies the story in the frame of the tap on Share, while the tap still counts
  // as the player's, so the browser lets the page write the clipboard. Where it will not
  // (an older browser, a page not focused, a refusal), the story is offered in the game's own
  // card, selected, for the player to copy by hand.
  function copyStory(text) {
    run.copied = null;
    run.copyRefused = null;
    // Whether the tap still counted as the player's when the page asked (a test reads it).
    run.copyInTap = !!(navigator.userActivation && navigator.userActivation.isActive);
    const refused = function (why) {
      run.copyRefused = String(why && why.message ? why.message : why);
      offerToCopy(text);
    };
    try {
      if (!navigator.clipboard || !navigator.clipboard.writeText) { refused('no Clipboard API'); return; }
      navigator.clipboard.writeText(text).then(function () { run.copied = text; }, refused);
    } catch (e) {
      refused(e);
    }
  }
  let copyCard = null;
  function offerToCopy(text) {
    if (!copyCard) {
      copyCard = document.createElement('div');
      copyCard.id = 'copy-card';
      copyCard.className = 'card';
      copyCard.setAttribute('role', 'dialog');
      const field = document.createElement('textarea');
      field.readOnly = true;
      field.setAttribute('aria-label', document.documentElement.lang === 'en' ? 'The story' : 'История');
      const close = document.createElement('button');
      close.type = 'button';
      close.textContent = '\u2715';
      close.addEventListener('click', function () { copyCard.hidden = true; });
      copyCard.append(field, close);
      // The page holds back its menu, its keys and its gestures for the game; not here.
      ['contextmenu', 'keydown', 'keyup', 'touchstart', 'touchend', 'mousedown', 'mouseup', 'selectstart']
        .forEach(function (type) { copyCard.addEventListener(type, function (e) { e.stopPropagation(); }); });
      document.body.appendChild(copyCard);
    }
    const field = copyCard.querySelector('textarea');
    field.value = text;
    copyCard.hidden = false;
    field.focus({ preventScroll: true });
    field.select();
  }

  // --- sound: the game's click and music, played by Web Audio ---

  // The game makes its sounds (platform/web/audio.h) and hands them here as samples; they
  // play on the browser's audio thread, looped by the browser itself, so the page's own
  // thread does nothing for them. Made at the sounds' own rate, 16 kHz; the browser
  // resamples for the speakers. Browsers start a context only inside a touch, a click or a
  // key: until the first, it waits suspended. While nothing is to be heard (the music off
  // or paused, no click ringing) it is suspended again after a moment.
  // Two contexts: the music's with long buffers, which the browser's audio threads fill a
  // few times a second instead of some thirty (a quarter of the CPU a context of short ones
  // takes: docs/performance.md), and the clicks', short, to ring at the tap, which runs only
  // while one rings.
  function audioContext(latency) {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return null;
    try {
      return new Context({ sampleRate: 16000, latencyHint: latency });
    } catch (e) {
      try { return new Context(); } catch (e2) { return null; }
    }
  }

  const kVoices = 4;  // clicks that ring together; one more stops the oldest
  const audio = {
    // Made at the first touch or key, as it comes in (the sound starts then anyway: a
    // browser lets a page's audio play only from a player's touch): the first takes some
    // 40 ms here, more on a phone, which neither the start nor the first frame waits for.
    // The sounds the game hands over before then wait in their buffers.
    context: null,  // the music's
    clicks: null,   // the clicks'
    opened: false,
    open: function () {
      if (audio.opened) return;
      audio.opened = true;
      audio.context = audioContext(0.25);
      audio.clicks = audio.context ? audioContext('playback') || audio.context : null;
      audio.play();  // if the game started the music before
    },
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
      if (samples.length === 0) return null;
      let buffer;
      try {
        if (typeof AudioBuffer === 'function') {
          buffer = new AudioBuffer({ numberOfChannels: 1, length: samples.length, sampleRate: rate });
        } else {  // an older browser's: only from a context
          audio.open();
          if (!audio.context) return null;
          buffer = audio.context.createBuffer(1, samples.length, rate);
        }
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
      if (audio.state !== 'playing' || !audio.track || audio.source || !audio.context) return;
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
      if (!audio.click || !audio.clicks) return;
      const voice = audio.clicks.createBufferSource();
      voice.buffer = audio.click;
      voice.connect(audio.clicks.destination);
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

    // 'running' while either context runs.
    contextState: function () {
      return audio.context.state === 'running' || audio.clicks.state === 'running' ? 'running' : audio.context.state;
    },
    sounding: function (context) {
      const music = audio.state === 'playing';
      const clicks = audio.voices.length > 0;
      if (audio.clicks === audio.context) return music || clicks;
      return context === audio.context ? music : clicks;
    },
    // Runs a context while there is something to hear in it (once the player has touched
    // the page); suspends it a moment after there is not: the next click is likely near,
    // and resuming takes a while. While the page is hidden (another app, another tab, the
    // phone locked) it is silent at once, as a phone's game goes quiet in the background;
    // shown again, the music goes on from where it was.
    rouse: function () {
      if (!audio.context) return;
      clearTimeout(audio.rest);
      let resting = false;
      [audio.context, audio.clicks].forEach(function (context, i) {
        if (i === 1 && context === audio.context) return;
        if (document.visibilityState === 'hidden') {
          if (context.state === 'running') context.suspend();
        } else if (audio.sounding(context)) {
          if (audio.touched && context.state === 'suspended') context.resume();
        } else if (context.state === 'running') {
          resting = true;
        }
      });
      if (!resting) return;
      audio.rest = setTimeout(function () {
        [audio.context, audio.clicks].forEach(function (context) {
          if (!audio.sounding(context) && context.state === 'running') context.suspend();
        });
      }, 1000);
    },
  };
  document.addEventListener('visibilitychange', function () { audio.rouse(); });
  function resumeAudio() {
    audio.touched = true;
    audio.open();
    audio.rouse();
  }
  ['touchend', 'pointerup', 'mousedown', 'keydown'].forEach(function (type) {
    document.addEventListener(type, resumeAudio, { capture: true, passive: true });
  });
  // Made as the touch comes in, before the game hears it, so that its click is heard.
  ['touchstart', 'pointerdown'].forEach(function (type) {
    document.addEventListener(type, function () { audio.open(); }, { capture: true, passive: true });
  });
  // The game's loop wakes only once in a while on a still screen: input, the page shown
  // again or resized, wakes it at once, so its answer is drawn in the next frame. A touch
  // beginning or ending and a key are answered in the next frame even between two of the
  // game's ticks (a display faster than 60 Hz); a move only wakes it.
  function wake(e) {
    if (window.Module && Module.calledRun) Module._tambrik_wake(e && answered[e.type] ? 1 : 0);
  }
  const answered = { touchstart: 1, touchend: 1, pointerdown: 1, pointerup: 1, mousedown: 1, keydown: 1, keyup: 1 };
  ['touchstart', 'touchend', 'pointerdown', 'pointerup', 'pointermove', 'mousedown', 'keydown', 'keyup', 'wheel']
    .forEach(function (type) { window.addEventListener(type, wake, { capture: true, passive: true }); });
  ['resize', 'focus', 'popstate', 'pageshow'].forEach(function (type) { window.addEventListener(type, wake); });
  document.addEventListener('visibilitychange', wake);
  // Hidden, the game's loop stops altogether (its idle timer would wake it still); shown
  // again, it goes on.
  function shown() {
    if (window.Module && Module.calledRun) Module._tambrik_shown(document.visibilityState === 'hidden' ? 0 : 1);
  }
  document.addEventListener('visibilitychange', shown);
  // A touch beginning or ending and a key are answered inside their own handlers: the game's
  // frame runs once SDL's listeners (on the canvas, and on the window before these, which
  // come after them) have taken the event, and the browser shows it in the frame it makes
  // next. Listened to from the first frame on: SDL's are there by then.
  function answerInHandlers() {
    const answer = function () { if (window.Module && Module.calledRun) Module._tambrik_answer_now(); };
    ['touchstart', 'touchend', 'mousedown', 'mouseup', 'keydown', 'keyup'].forEach(function (type) {
      window.addEventListener(type, answer, { passive: true });
    });
  }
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
      if (e.target.closest && e.target.closest('#mirror, #copy-card')) return;
      if (performance.now() - lastTouch < 1000) e.stopImmediatePropagation();
    }, { capture: true });
  });
  // No page gestures over the game: zoom on iOS, the long-press menu elsewhere.
  document.addEventListener('gesturestart', function (e) { e.preventDefault(); });
  document.addEventListener('contextmenu', function (e) { e.preventDefault(); });

  // --- the command line ---

  const args = [];
  if (query.has('seed')) args.push('--seed', query.get('seed'));
  if (query.has('pseudo')) args.push('--pseudo');
  // A link anyone can send: its script must be one this site serves itself (no data: URL,
  // no other site's file, no redirect away), and it plays on records of its own.
  const scriptUrl = query.get('script');
  let scriptRefused = null;
  if (scriptUrl) {
    let at = null;
    try { at = new URL(scriptUrl, location.href); } catch (e) { /* refused below */ }
    if (!at || at.origin !== location.origin) scriptRefused = 'the script must be one of this site: ' + scriptUrl;
    args.push('--script', '/script/run');
  }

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
      // emscripten's notes when code of the deferred part runs before it was joined: no fault.
      if (/^(placeholder function called|instantiated deferred module)/.test(line)) {
        console.info('tambrik: ' + line);
        return;
      }
      run.errors.push(line);
      console.error(line);
    },
    locateFile: function (name) { return files[name] ? files[name].url : name; },
    preRun: [],
    onAbort: function (what) { fail((russian ? 'Игра остановилась: ' : 'The game stopped: ') + what); },
  };

  // --- loading, with progress over everything downloaded ---

  // Before the first frame, the files it needs; after it, the second download's.
  const sizeOf = function (later) {
    return Object.keys(files).reduce(function (sum, name) {
      return sum + (!!files[name].later === later ? files[name].size : 0);
    }, 0);
  };
  const total = sizeOf(false);
  let received = 0;
  function progress(bytes) {
    received += bytes;
    fill.style.width = Math.min(100, Math.round(100 * received / total)) + '%';
  }
  const rest = { size: sizeOf(true), received: 0, loading: false, retrying: false };
  function restProgress(bytes) {
    rest.received += bytes;
    if (run.waiting) fill.style.width = Math.min(100, Math.round(100 * rest.received / rest.size)) + '%';
  }

  // Counts a response's bytes into a progress bar as they stream through.
  function counted(response, count) {
    if (!response.ok) throw new Error(response.url + ': ' + response.status);
    if (!response.body || typeof TransformStream === 'undefined') return response;
    return new Response(response.body.pipeThrough(new TransformStream({
      transform: function (chunk, out) { count(chunk.length); out.enqueue(chunk); },
    })));
  }
  const fetched = function (name, options, count) {
    return fetch(files[name].url, options).then(function (r) { return counted(r, count || progress); });
  };

  function addScript(name, count) {
    return new Promise(function (resolve, reject) {
      const script = document.createElement('script');
      script.src = files[name].url;
      script.onload = function () { (count || progress)(files[name].size); resolve(); };
      script.onerror = function () { script.remove(); reject(new Error(name)); };
      document.body.appendChild(script);
    });
  }

  // The data packages the page fetched, by address, for their loaders (tambrik-data.js and
  // tambrik-rest-data.js), which ask for them instead of downloading them again.
  const packages = {};
  Module.getPreloadedPackage = function (name) {
    const bytes = packages[name] || null;
    delete packages[name];
    return bytes;
  };
  const packaged = function (name) {
    return function (bytes) { packages[files[name].url] = bytes; };
  };

  // The second download: the art and fonts that the first frame does not need. Asked for
  // after the first frame, at low priority, or as soon as a screen waits for it; into the file
  // system at once, where the game finds it (tambrik_files_arrived). Tried again after a
  // while when the network fails it.
  const restBytes = function () {
    run.rest.requested = true;
    return fetched('tambrik-rest.data', { priority: 'low' }, restProgress).then(function (r) { return r.arrayBuffer(); });
  };
  function waitingForNetwork() {
    return document.documentElement.lang === 'en' ? 'Waiting for the network\u2026' : 'Ждём сеть\u2026';
  }
  function loadRest() {
    if (run.rest.arrived) return registerWorker();  // a script's run had it before its start
    if (rest.loading) return;
    rest.loading = true;
    rest.received = 0;
    restBytes().then(packaged('tambrik-rest.data')).then(function () {
      return addScript('tambrik-rest-data.js', restProgress);
    }).then(function () {
      run.rest.arrived = true;
      run.rest.arrivedAt = performance.now();
      rest.retrying = false;
      statusLine.textContent = '';
      Module._tambrik_files_arrived();
      Module._tambrik_wake(1);
      // The worker takes the whole site from the browser's cache, where this page's own
      // downloads now are (the program's deferred part too, once here): none of it comes twice.
      if (!run.deferred.split || deferred.module) registerWorker();
    }, function (error) {
      console.warn('tambrik: ' + error.message + ': tried again in a while');
      rest.loading = false;
      rest.retrying = true;
      if (run.waiting) statusLine.textContent = waitingForNetwork();
      setTimeout(loadRest, 3000);
    });
  }

  // A host may send the program under another type: the streaming compiler needs this one.
  function asWasm(response) {
    return new Response(response.body, { headers: { 'Content-Type': 'application/wasm' } });
  }

  // The program's deferred part (split_program.js): what the page runs in its first
  // seconds is the first part; the rest comes after the first frame, first of the second
  // downloads, compiled as it streams in, and joined at once (its functions take their
  // places in the program's table). Code of it that runs before then (a quick tap, say)
  // stops the page until it is here: that code's first call loads it. A page the service
  // worker serves (whose files are all at hand, and whose load of the deferred part in a
  // call would pass the worker by, and fail offline) and a script's run join it before the
  // game starts.
  const deferred = { loading: null, module: null };
  run.deferred.split = !!files['tambrik.deferred.wasm'];
  function joinDeferred() {
    if (run.deferred.joined || !deferred.module || !window.Module || !Module.asm) return;
    new WebAssembly.Instance(deferred.module, { primary: Module.asm });
    run.deferred.joined = true;
    run.deferred.joinedAt = performance.now();
  }
  function loadDeferred() {
    if (!run.deferred.split) return Promise.resolve();
    if (deferred.loading) {
      joinDeferred();
      return deferred.loading;
    }
    deferred.loading = fetched('tambrik.deferred.wasm', {}, restProgress).then(function (response) {
      const typed = asWasm(response);
      if (WebAssembly.compileStreaming) return WebAssembly.compileStreaming(typed);
      return typed.arrayBuffer().then(function (bytes) { return WebAssembly.compile(bytes); });
    }).then(function (module) {
      deferred.module = deferred.module || module;
      joinDeferred();
      if (run.rest.arrived) registerWorker();
    }, function (error) {
      console.warn('tambrik: ' + error.message + ': tried again in a while');
      deferred.loading = null;
      setTimeout(loadDeferred, 3000);
    });
    return deferred.loading;
  }
  // Called by the glue in place of a deferred function not yet here; the call goes on once
  // this returns.
  Module.loadSplitModule = function () {
    run.deferred.early += 1;
    if (!deferred.module) {
      const request = new XMLHttpRequest();
      request.open('GET', files['tambrik.deferred.wasm'].url, false);
      request.overrideMimeType('text/plain; charset=x-user-defined');
      request.send(null);
      if (request.status !== 200) throw new Error('tambrik.deferred.wasm: ' + request.status);
      const text = request.responseText;
      const bytes = new Uint8Array(text.length);
      for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i) & 0xff;
      deferred.module = new WebAssembly.Module(bytes);
    }
    joinDeferred();
  };

  if (scriptRefused) {
    run.errors.push('tambrik: ' + scriptRefused);
    console.error('tambrik: ' + scriptRefused);
    fail((russian ? 'Сценарий не запущен: ' : 'The script was not run: ') + scriptRefused);
    page.scriptDone(2);
    return;
  }
  // Everything is asked for at once, once the loading screen has painted: then that paint
  // never waits for the program's work, and the downloads start a frame later than the
  // page's parsing would have them.
  let begun = false;
  function begin() {
    if (begun) return;
    begun = true;
    // The glue script runs while the program and the data still arrive, and the program is
    // compiled as it streams in.
    const wasm = fetched('tambrik.wasm');
    const scriptText = scriptUrl
      ? fetch(scriptUrl, { credentials: 'same-origin', redirect: 'error' }).then(function (r) {
        if (!r.ok) throw new Error(scriptUrl + ': ' + r.status);
        return r.text();
      })
      : Promise.resolve(null);
    // The data package's loader, run once its file is here, asks for it instead of downloading
    // it again; it then holds the game's start until the files are in place. A script plays
    // every frame at once, from its start: it has the second download before it starts too.
    const firstData = fetched('tambrik.data').then(function (r) { return r.arrayBuffer(); }).then(packaged('tambrik.data'));
    const restData = scriptUrl ? restBytes().then(packaged('tambrik-rest.data')) : null;
    const controlled = 'serviceWorker' in navigator && !!navigator.serviceWorker.controller;
    const deferredFirst = scriptUrl || controlled ? loadDeferred() : null;
    if (deferredFirst) Module.preRun.push(joinDeferred);
    const data = Promise.all([firstData, restData, scriptText])
      .then(function (got) {
        if (got[2] !== null) {
          Module.preRun.push(function () {
            Module.FS.mkdir('/script');
            Module.FS.writeFile('/script/run', got[2]);
          });
        }
        return addScript('tambrik-data.js');
      }).then(function () {
        if (!restData) return null;
        return addScript('tambrik-rest-data.js', restProgress).then(function () { run.rest.arrived = true; });
      });
    function loadFailed(error) {
      fail((russian ? 'Не удалось загрузить игру: ' : 'The game could not be loaded: ') + error.message);
    }

    // The program is handed to the glue once compiled and the data's loader has run, so that
    // the loader's files are due before the game's start.
    Module.instantiateWasm = function (imports, receive) {
      const compiled = wasm.then(function (response) {
        const typed = asWasm(response);
        if (WebAssembly.instantiateStreaming) return WebAssembly.instantiateStreaming(typed, imports);
        return typed.arrayBuffer().then(function (bytes) { return WebAssembly.instantiate(bytes, imports); });
      });
      Promise.all([compiled, data, deferredFirst]).then(function (got) { receive(got[0].instance, got[0].module); })
        .catch(loadFailed);
      return {};
    };
    addScript('tambrik.js').catch(loadFailed);
  }
  // Once the loading screen has painted whole, its name in its font (a frame may come before
  // that): a browser that reports its largest paint says when; another gets a frame. A tab
  // opened out of sight paints none.
  const paints = window.PerformanceObserver && PerformanceObserver.supportedEntryTypes || [];
  if (paints.indexOf('largest-contentful-paint') >= 0) {
    new PerformanceObserver(function () { setTimeout(begin, 0); })
      .observe({ type: 'largest-contentful-paint', buffered: true });
  } else {
    requestAnimationFrame(function () { setTimeout(begin, 0); });
  }
  setTimeout(begin, 300);

  // --- offline: the service worker keeps this build's files ---

  // Registered once the game runs and the second download is in: by then this page has
  // everything it needs, so a newer build's worker taking over cannot leave it without a file.
  function registerWorker() {
    if (!('serviceWorker' in navigator) || query.has('nosw')) return;
    navigator.serviceWorker.register('sw.js').catch(function () { /* plays online all the same */ });
  }
})();
