// The browser's side of the web backend (src/platform/web): the C++ code calls these by
// name. The page (shell.js) provides Module.tambrikPage, where it keeps its own state.
mergeInto(LibraryManager.library, {
  // --- links ---

  tambrik_page_open_link: function (url) {
    // A new tab the game's page cannot reach: the opened site gets no handle on it.
    window.open(UTF8ToString(url), '_blank', 'noopener,noreferrer');
  },

  // The story of a share, on the clipboard while the tap that asked still counts as the
  // player's; the page offers it to copy by hand where the browser refuses.
  tambrik_page_copy: function (text) {
    Module.tambrikPage.copy(UTF8ToString(text));
  },

  // Whether the store's own "market" scheme has an app to open it: only phones have one.
  tambrik_page_can_open_market: function () {
    return /Android/i.test(navigator.userAgent) ? 1 : 0;
  },

  // --- input ---

  // How long ago the input event being handed over now came: one that came while a long
  // frame ran reaches the game's listeners only after it.
  tambrik_page_input_age: function () {
    const e = window.event;
    return e && typeof e.timeStamp === 'number' ? Math.max(0, performance.now() - e.timeStamp) : 0;
  },

  // --- analytics ---

  tambrik_page_send_tracking: function (url) {
    const address = UTF8ToString(url);
    // No credentials, no referrer: nothing personal goes with it. Offline it fails, silently.
    try {
      fetch(address, { method: 'GET', mode: 'no-cors', credentials: 'omit', cache: 'no-store',
                       referrerPolicy: 'no-referrer', keepalive: true }).catch(function () {});
    } catch (e) {
      if (navigator.sendBeacon) navigator.sendBeacon(address);
    }
  },

  // --- records in IndexedDB ---

  // Mounts IndexedDB at `folder` and reads what it keeps; tambrik_page_records_ready says when.
  // Without `kept` (a script's run) the folder lives in memory only. Every save is one job:
  // under a lock all the game's tabs share (Web Locks), the folder is read from IndexedDB
  // afresh, the game writes its waiting keys over it (records.cpp) and the result is stored;
  // the other tabs hear of it on a broadcast channel and read the folder again. Where IndexedDB
  // is missing or refused, the records last for this visit (tambrik_page_records_kept is 0).
  tambrik_page_mount_records__deps: ['$FS', '$IDBFS'],
  tambrik_page_mount_records: function (folder, kept) {
    const path = UTF8ToString(folder);
    const sync = { path: path, ready: false, kept: false, queue: [], busy: false, channel: null,
                   due: false, pending: 0, persistAsked: false };
    Module.tambrikRecords = sync;
    try { FS.mkdir(path); } catch (e) { /* already there */ }
    // Records a test gives the page before the game reads any (window.TAMBRIK_RECORDS):
    // stored as the player's own where the browser keeps them.
    const preset = Module.presetRecords || {};
    function writePreset() {
      Object.keys(preset).forEach(function (name) { FS.writeFile(path + '/' + name, preset[name]); });
    }
    function ready() { sync.ready = true; }
    if (!kept) {
      writePreset();
      return ready();
    }
    try {
      if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('no IndexedDB');
      sync.mount = FS.mount(IDBFS, {}, path).mount;
    } catch (e) {
      console.warn('tambrik: this browser keeps no records: ' + e.message);
      writePreset();
      return ready();
    }
    function syncfs(populate) {
      return new Promise(function (resolve, reject) {
        // This folder's mount only: the kept art has its own.
        IDBFS.syncfs(sync.mount, populate, function (error) { if (error) reject(error); else resolve(); });
      });
    }
    function run() {
      if (sync.busy || sync.queue.length === 0) return;
      sync.busy = true;
      sync.queue.shift()().then(function () {
        sync.busy = false;
        run();
      });
    }
    function enqueue(job) {
      sync.queue.push(job);
      run();
    }
    // Every tab of the game takes its turn; a browser without Web Locks rereads all the same.
    function locked(work) {
      return navigator.locks && navigator.locks.request ? navigator.locks.request('tambrik-records', work) : work();
    }
    // Counted as pending from the moment keys wait for it, not from when its job starts: the
    // job waits for a task of its own (off the frame that wrote them), and a busy page runs it
    // tens of ms later, in which time `pending` would say that nothing is left to store.
    sync.save = function () {
      if (!sync.kept || sync.due) return;  // one save waiting takes every key written before it runs
      sync.due = true;
      sync.pending++;
      setTimeout(enqueue, 0, function () {
        sync.due = false;
        return locked(function () {
          return syncfs(true).then(function () {
            Module._tambrik_records_write_pending();
            return syncfs(false);
          });
        }).then(function () {
          Module._tambrik_records_saved(1);
          if (sync.channel) sync.channel.postMessage('saved');
          // Once there is something to lose, ask the browser not to evict it under pressure.
          if (!sync.persistAsked && navigator.storage && navigator.storage.persist) {
            sync.persistAsked = true;
            navigator.storage.persist().catch(function () {});
          }
        }, function (error) {
          console.warn('tambrik: the records could not be saved: ' + error);
          Module._tambrik_records_saved(0);
        }).then(function () { sync.pending--; });
      });
    };
    enqueue(function () {
      return syncfs(true).then(function () {
        sync.kept = true;
        writePreset();
        if (Object.keys(preset).length > 0) return syncfs(false);
      }).catch(function (error) {
        console.warn('tambrik: this browser keeps no records: ' + error);
        writePreset();
      }).then(ready);
    });
    if (typeof BroadcastChannel === 'function') {
      sync.channel = new BroadcastChannel('tambrik-records');
      sync.channel.onmessage = function () {
        enqueue(function () { return syncfs(true).catch(function () {}); });
      };
    }
  },

  tambrik_page_records_ready: function () {
    return Module.tambrikRecords && Module.tambrikRecords.ready ? 1 : 0;
  },

  tambrik_page_records_kept: function () {
    return Module.tambrikRecords && Module.tambrikRecords.kept ? 1 : 0;
  },

  // Keys are waiting to be saved: a save job soon, off the frame that wrote them.
  tambrik_page_save_records: function () {
    const sync = Module.tambrikRecords;
    if (sync && sync.save) sync.save();
  },

  // --- kept art in IndexedDB ---

  // Mounts IndexedDB at `folder` for the rasterized pictures the game keeps between
  // visits (the native cache folder's files); tambrik_page_kept_art_ready says when they
  // are read. A failed read is an empty cache: the pictures are rasterized anew.
  // A file whose picture the game holds as textures (taken, not let go) leaves the page's
  // memory once IndexedDB holds it as it is: its node stays, empty, with its time (an empty
  // file is a miss to the game), and is filled from IndexedDB again when the game lets the
  // textures go, so that a screen that needs it later reads it as before.
  tambrik_page_mount_kept_art__deps: ['$FS', '$IDBFS'],
  tambrik_page_mount_kept_art: function (folder) {
    const kBlobSlice = 1 << 20;  // bytes a task, at most, of a large file's Blob
    const path = UTF8ToString(folder);
    const kept = { ready: false, busy: false, again: false, timer: null, saves: 0,
                   held: {}, emptied: {}, refills: 0 };
    Module.tambrikKeptArt = kept;
    try { FS.mkdir(path); } catch (e) { /* already there */ }
    // Without IndexedDB the pictures are rasterized anew at each visit.
    if (typeof indexedDB === 'undefined' || !indexedDB) {
      kept.ready = true;
      kept.later = function () {};
      return;
    }
    kept.mount = FS.mount(IDBFS, {}, path).mount;
    // Read back, a file kept as a Blob (asBlob) comes in slices off the page's thread, and
    // then is the typed array IDBFS keeps; so at the start too.
    function asBytes(entry, done) {
      if (!entry || !(entry.contents instanceof Blob)) return done(entry);
      entry.contents.arrayBuffer().then(function (bytes) {
        done({ timestamp: entry.timestamp, mode: entry.mode, contents: new Uint8Array(bytes) });
      }, function () { done(null); });
    }
    // IDBFS's read ends with its transaction, before these: the reads still under way, which
    // the start waits for. One that fails is a file missing, which the game rasterizes anew.
    if (!IDBFS.tambrikReads) {
      IDBFS.tambrikReads = [];
      const storeLocalEntry = IDBFS.storeLocalEntry;
      IDBFS.storeLocalEntry = function (path, entry, callback) {
        if (!entry || !(entry.contents instanceof Blob)) return storeLocalEntry(path, entry, callback);
        IDBFS.tambrikReads.push(new Promise(function (settle) {
          asBytes(entry, function (read) {
            if (read) storeLocalEntry(path, read, callback);
            else callback(null);
            settle();
          });
        }));
      };
    }
    function node(path) {
      try { return FS.lookupPath(path).node; } catch (e) { return null; }
    }
    // Emptied here, and still the node that was (not written anew since).
    function empty(path) {
      const n = node(path);
      return n !== null && kept.emptied[path] === n;
    }
    // Each changed file in a task and a transaction of its own, so that no one task copies
    // every new picture at once (IDBFS.syncfs puts them all in one); the same records as
    // IDBFS keeps, which its read at the start takes back.
    function save() {
      kept.timer = null;
      if (kept.busy) { kept.again = true; return; }
      kept.busy = true;
      IDBFS.getLocalSet(kept.mount, function (error, local) {
        if (error) return saved(error);
        IDBFS.getRemoteSet(kept.mount, function (error2, remote) {
          if (error2) return saved(error2);
          const steps = [];
          const stored = {};  // path: the time of the file IndexedDB holds, where it is the one here
          Object.keys(local.entries).sort().forEach(function (path) {
            const there = remote.entries[path];
            const time = local.entries[path].timestamp.getTime();
            if (there && there.timestamp.getTime() === time) {
              stored[path] = time;
            } else if (!empty(path)) {  // an emptied file is never written over a whole one
              steps.push({ store: path, time: time });
            }
          });
          Object.keys(remote.entries).sort().reverse().forEach(function (path) {
            if (!local.entries[path]) steps.push({ remove: path });
          });
          function write() {
            const step = steps.shift();
            if (!step) {
              drop(stored);
              return saved(null);
            }
            if (step.changed) return setTimeout(next, 0);
            let transaction;
            try {
              transaction = remote.db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
            } catch (e) {
              return saved(e);
            }
            const store = transaction.objectStore(IDBFS.DB_STORE_NAME);
            transaction.oncomplete = function () {
              if (step.store && !step.changed) stored[step.store] = step.time;
              setTimeout(next, 0);
            };
            transaction.onabort = function () { saved(transaction.error || new Error('aborted')); };
            if (step.remove) {
              IDBFS.removeRemoteEntry(store, step.remove, function () {});
              return;
            }
            if (step.blob) {
              // A browser that keeps no Blobs in IndexedDB takes the typed array, as before.
              try {
                store.put(step.blob, step.store);
                return;
              } catch (e) { /* below */ }
            }
            IDBFS.loadLocalEntry(step.store, function (gone, entry) {
              // Replaced since the list was made (another size of its look): the next save
              // takes the change.
              if (gone) return;
              IDBFS.storeRemoteEntry(store, step.store, entry, function () {});
            });
          }
          // A large file goes as a Blob made a slice a task: IndexedDB copies a typed array
          // on the page's thread in one go (the story's backdrop, 17 MB, some 80 to 150 ms
          // with the CPU 4x slower), and a Blob's bytes leave it in slices.
          function next() {
            const step = steps[0];
            if (!step || !step.store) return write();
            asBlob(step.store, function (entry) {
              if (entry === false) step.changed = true;  // written anew meanwhile: the next save takes it
              else step.blob = entry;
              write();
            });
          }
          next();
        });
      });
    }
    // The file at `path` as IDBFS keeps it, its contents a Blob made a slice a task; null when
    // it is small (kept as it is), false when it changed before its Blob was whole.
    function asBlob(path, done) {
      const n = node(path);
      if (!n || !FS.isFile(n.mode) || !n.contents || n.usedBytes < kBlobSlice) return done(null);
      const contents = n.contents;
      const size = n.usedBytes;
      const time = n.timestamp;
      const parts = [];
      (function slice() {
        if (node(path) !== n || n.contents !== contents || n.timestamp !== time) return done(false);
        const at = parts.length * kBlobSlice;
        parts.push(new Blob([contents.subarray(at, Math.min(size, at + kBlobSlice))]));
        if (at + kBlobSlice < size) return setTimeout(slice, 0);
        done({ timestamp: new Date(time), mode: n.mode, contents: new Blob(parts) });
      })();
    }
    // The files the game holds and IndexedDB holds as they are here: their pixels go. The node
    // is emptied in place, which leaves its time alone, so the next save finds it unchanged.
    function drop(stored) {
      Object.keys(kept.held).forEach(function (path) {
        const n = node(path);
        if (!n || !FS.isFile(n.mode) || !n.usedBytes || stored[path] !== n.timestamp) return;
        n.contents = null;
        n.usedBytes = 0;
        kept.emptied[path] = n;
      });
    }
    // The game let the picture of `path` go: its pixels back from IndexedDB into the node,
    // soon (a screen needs them at the earliest when it is entered again). Where IndexedDB
    // lost them the file goes, and the game rasterizes the picture anew when it needs it.
    function refill(path) {
      const done = function (entry) {
        if (!empty(path) || kept.held[path]) return;  // written anew, or taken again meanwhile
        const n = node(path);
        delete kept.emptied[path];
        if (entry && entry.contents && entry.contents.length > 0 && typeof entry.timestamp === 'object') {
          n.contents = entry.contents;  // another tab's write of the same picture is the same pixels
          n.usedBytes = entry.contents.length;
          n.timestamp = entry.timestamp.getTime();
          kept.refills++;
        } else {
          try { FS.unlink(path); } catch (e) { /* gone meanwhile */ }
        }
      };
      IDBFS.getDB(kept.mount.mountpoint, function (error, db) {
        if (error) return done(null);
        let request;
        try {
          request = db.transaction([IDBFS.DB_STORE_NAME], 'readonly').objectStore(IDBFS.DB_STORE_NAME).get(path);
        } catch (e) {
          return done(null);
        }
        request.onsuccess = function () { asBytes(request.result, done); };
        request.onerror = function (e) { e.preventDefault(); done(null); };
      });
    }
    function saved(error) {
      kept.busy = false;
      kept.saves++;
      if (error) console.warn('tambrik: the pictures could not be kept: ' + error);
      if (kept.again) { kept.again = false; save(); }
    }
    // New pictures are rasterized as screens are first drawn; written out a moment after,
    // off the frame that drew them, and only the files that changed.
    kept.later = function () {
      if (kept.ready && kept.timer === null) kept.timer = setTimeout(save, 500);
    };
    kept.taken = function (path) {
      kept.held[path] = true;
      kept.later();
    };
    kept.letGo = function (path) {
      delete kept.held[path];
      if (empty(path)) refill(path);
    };
    IDBFS.syncfs(kept.mount, true, function (error) {
      Promise.all(IDBFS.tambrikReads.splice(0)).then(function () {
        if (error) console.warn('tambrik: the kept pictures could not be read: ' + error);
        kept.ready = true;
      });
    });
  },

  tambrik_page_kept_art_ready: function () {
    return Module.tambrikKeptArt && Module.tambrikKeptArt.ready ? 1 : 0;
  },

  // Pictures may have been rasterized: keep them, soon.
  tambrik_page_save_kept_art: function () {
    if (Module.tambrikKeptArt) Module.tambrikKeptArt.later();
  },

  // The game made the textures of a picture from the kept file `file`, or let them go.
  tambrik_page_kept_art_taken: function (file) {
    const kept = Module.tambrikKeptArt;
    if (kept && kept.taken) kept.taken(UTF8ToString(file));
  },

  tambrik_page_kept_art_let_go: function (file) {
    const kept = Module.tambrikKeptArt;
    if (kept && kept.letGo) kept.letGo(UTF8ToString(file));
  },

  // --- the page around the game ---

  // A screen was entered.
  tambrik_page_screen: function (name) {
    if (Module.tambrikPage) Module.tambrikPage.screen(UTF8ToString(name));
  },

  tambrik_page_game_ended: function () {
    if (Module.tambrikPage) Module.tambrikPage.ended();
  },

  // SDL 2.26's audio calls two helpers that only emscripten's own SDL port would pull in;
  // named here, with a function the game calls, they come along. (The page plays the
  // game's sounds with its own Web Audio: SDL's audio device is never opened.)
  tambrik_page_first_frame__deps: ['$autoResumeAudioContext', '$dynCall'],
  tambrik_page_first_frame: function () {
    if (Module.tambrikPage) Module.tambrikPage.firstFrame();
  },

  // The frame to show waits for files of the second download (1), or waits no more (0).
  tambrik_page_waiting: function (waiting) {
    if (Module.tambrikPage) Module.tambrikPage.waiting(waiting !== 0);
  },

  // --- sound (played by page/shell.js) ---

  tambrik_page_sound_click_samples: function (samples, count, rate) {
    if (Module.tambrikAudio) Module.tambrikAudio.setClick(HEAP16.subarray(samples >> 1, (samples >> 1) + count), rate);
  },

  tambrik_page_sound_music_samples: function (samples, count, loopStart, rate) {
    if (Module.tambrikAudio) {
      Module.tambrikAudio.setMusic(HEAP16.subarray(samples >> 1, (samples >> 1) + count), loopStart, rate);
    }
  },

  tambrik_page_sound_click: function () {
    if (Module.tambrikAudio) Module.tambrikAudio.playClick();
  },

  tambrik_page_sound_music: function (command) {
    if (Module.tambrikAudio) Module.tambrikAudio.music(['start', 'pause', 'resume'][command]);
  },

  // A task of its own for a slice of the game's work ahead of need: a message to the page
  // itself, which runs as soon as the thread is free (a timer would wait a few ms).
  tambrik_page_spare_soon: function () {
    if (Module.tambrikPage) Module.tambrikPage.spareSoon();
  },

  // The script run of the page ended with `status`.
  tambrik_page_script_done: function (status) {
    if (Module.tambrikPage) Module.tambrikPage.scriptDone(status);
  },
});
