// The web build in Debian's headless Chromium as a phone (393 x 851 at 2.75, software
// rendering): the page's weight over the wire, the time from navigation to the first
// presented menu frame (first visit, and a reload served by the service worker), the time
// from a touch to the frame that drew its answer and to that frame's presentation, the
// tab's memory, and the CPU of the browser while the menu stands still, with its music and
// with the music off. Beside them the floors: the same browser showing an empty page, a
// page that only loops a sound (bench/web_floor/sound.html), and a page that only clears
// its WebGL canvas in a touch's handler (canvas.html). Run by scripts/bench after
// scripts/web.
//   node bench/web_bench.js [--runs N] [--idle S] [--record docs/performance.md]
//   node bench/web_bench.js --only touches [--runs N]   the touches and their floor alone
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const g = require('../tests/web/phone');
const { serve } = require('../tests/web/server');
const lh = require('./lighthouse/run');
const { rendererMemory } = require('./web_memory');

const options = { runs: 5, idle: 10, record: null, only: null };
for (let i = 2; i < process.argv.length; i += 2) {
  const [name, value] = [process.argv[i], process.argv[i + 1]];
  if (name === '--runs') options.runs = Number(value);
  else if (name === '--idle') options.idle = Number(value);
  else if (name === '--record') options.record = value;
  else if (name === '--only' && value === 'touches') options.only = value;
  else throw new Error(`unknown option ${name}`);
}
if (options.only && options.record) throw new Error('--only touches records nothing');

const kMenuRecords = { game: '[data]\nlung=1\n' };  // straight to the menu, in Russian
const kSettle = 10000;  // ms
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const kb = (bytes) => (bytes / 1024).toFixed(0);
const mb = (bytes) => (bytes / 1048576).toFixed(2);

// What a first visit downloads: every file of the site but the service worker's own, raw
// and gzip; `br` adds up the brotli forms the site ships beside them.
function weight() {
  const parts = { wasm: [0, 0], data: [0, 0], js: [0, 0], other: [0, 0], br: 0 };
  for (const file of fs.readdirSync(g.kSite, { recursive: true })) {
    const at = path.join(g.kSite, file);
    if (!fs.statSync(at).isFile() || /\.(br|gz)$/.test(file) || file === 'first-frame.json' || file === 'sw.js') continue;
    parts.br += fs.existsSync(at + '.br') ? fs.statSync(at + '.br').size : fs.statSync(at).size;
    const body = fs.readFileSync(at);
    const kind = file.endsWith('.wasm') ? 'wasm' : file.endsWith('.data') ? 'data'
      : file.endsWith('.js') ? 'js' : 'other';
    parts[kind][0] += body.length;
    parts[kind][1] += zlib.gzipSync(body, { level: 9 }).length;
  }
  return parts;
}

// CPU seconds of every thread of every process under this one (the browser's), from
// /proc's scheduler statistics (exact run time, where utime counts whole clock ticks), by
// the kind of process: 'browser', 'renderer' (the tab), 'gpu-process', 'audio' (the
// browser's audio service), 'utility' (its other services).
function cpuByKind() {
  const parents = {};
  const pids = fs.readdirSync('/proc').filter((p) => /^\d+$/.test(p));
  for (const pid of pids) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      parents[pid] = stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1];
    } catch (e) { /* gone */ }
  }
  const inTree = (pid) => {
    for (let p = parents[pid]; p; p = parents[p]) if (p === String(process.pid)) return true;
    return false;
  };
  const kinds = {};
  for (const pid of pids.filter(inTree)) {
    try {
      // Chromium rewrites its command line as one string: its switches split on blanks.
      const args = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').split(/[\0 ]/);
      const type = (args.find((a) => a.startsWith('--type=')) || '--type=browser').slice(7);
      const audio = args.some((a) => a.startsWith('--utility-sub-type=audio.'));
      const kind = type === 'utility' ? (audio ? 'audio' : 'utility') : type;
      for (const tid of fs.readdirSync(`/proc/${pid}/task`)) {
        const ns = Number(fs.readFileSync(`/proc/${pid}/task/${tid}/schedstat`, 'utf8').split(' ')[0]);
        kinds[kind] = (kinds[kind] || 0) + ns / 1e9;
      }
    } catch (e) { /* gone */ }
  }
  return kinds;
}

// % of a core over the idle period, the page left alone: {all, renderer, audio, ...}.
async function idleCpu(page) {
  const before = cpuByKind();
  const started = Date.now();
  await page.waitForTimeout(options.idle * 1000);
  const after = cpuByKind();
  const seconds = (Date.now() - started) / 1000;
  const use = { all: 0 };
  for (const kind of Object.keys(after)) {
    use[kind] = (100 * (after[kind] - (before[kind] || 0))) / seconds;
    use.all += use[kind];
  }
  return use;
}
const cpu = (use, kind) => (use[kind] || 0).toFixed(2);

// The durations of the Event Timing entries of `type` the page has seen: from a touch to
// the presentation of the next frame after its handlers ran (in steps of 8 ms).
function watchEvents(page) {
  return page.evaluate(() => {
    window.benchEvents = [];
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) window.benchEvents.push({ type: e.name, duration: e.duration });
    }).observe({ type: 'event', buffered: false, durationThreshold: 16 });
  });
}
// A pause on the page's own timers.
const kTouchPause = 400;  // ms
const pause = (page, ms) => page.evaluate((t) => new Promise((done) => setTimeout(done, t)), ms);
const presented = (page, type) => page.evaluate((t) => window.benchEvents.filter((e) => e.type === t)
  .map((e) => e.duration), type);

async function presetPage(context) {
  await context.addInitScript((records) => { window.TAMBRIK_RECORDS = records; }, kMenuRecords);
  return context.newPage();
}

// Resolves window.benchTap to the ms from the next touch to the end of the animation frame
// in which the game drew a new frame (issued its drawing; the browser presents it after).
function armTap(page) {
  return page.evaluate(() => {
    window.benchTap = new Promise((done) => {
      canvas.addEventListener('touchstart', (e) => {
        const drawn = window.tambrik.renderedFrames();
        const start = e.timeStamp;
        let floor = null;  // the browser's own: its next animation frame after the touch
        let frames = 0;    // animation frames until the game had drawn
        const look = () => {
          frames++;
          if (floor === null) floor = performance.now() - start;
          if (window.tambrik.renderedFrames() > drawn) done({ drawn: performance.now() - start, floor, frames });
          else requestAnimationFrame(look);
        };
        requestAnimationFrame(look);
      }, { once: true, capture: true });
    });
  });
}

// The floor's touches, as many as the game's in a run, each to a page at rest: the Event
// Timing durations of their presented frames.
async function floorTouches(browser, server) {
  const bare = await g.phone(browser, server);
  const floor = await bare.newPage();
  await floor.goto(server.url + '/floor/canvas.html');
  await watchEvents(floor);
  const cdp = await bare.newCDPSession(floor);
  for (let i = 0; i < 10; i++) {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: 200, y: 400 }] });
    await floor.waitForTimeout(100);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await pause(floor, kTouchPause);
  }
  const shown = await presented(floor, 'touchstart');
  await bare.close();
  return shown;
}

const rowsTable = (rows) => ['| measure | Tambrik in Chromium | goal | |', '|---|---:|---|---|',
  ...rows.map(([what, value, goal, met]) => `| ${what} | ${value} | ${goal} | ${goal ? (met ? 'met' : 'not met') : ''} |`)]
  .join('\n');

// What the site's own manifest says the first frame needs, in gzip.
const firstFrameGzip = () => JSON.parse(fs.readFileSync(path.join(g.kSite, 'first-frame.json'), 'utf8')).gzip;

// A phone's conditions as Lighthouse's mobile preset sets them, applied by Chromium itself:
// slow 4G (150 ms round trip, 1.6 Mbit/s down, 750 kbit/s up) and a CPU four times slower.
const kSlow4G = { offline: false, latency: 150, downloadThroughput: (1638.4 * 1024) / 8,
                  uploadThroughput: (750 * 1024) / 8 };
async function asPhone(context, page) {
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', kSlow4G);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
}

// First visits in fresh profiles on a phone's conditions, each followed by a repeat visit
// (a reload served by the service worker), beside the floor page that draws one paragraph:
// ms to the first presented frame, the bytes before it and in the whole visit (the worker's
// downloads included).
async function phoneVisits(browser, server) {
  const got = { first: [], repeat: [], floor: [], beforeFrame: [], visit: [] };
  const served = (from) => server.requests.slice(from).reduce((sum, r) => sum + r.bytes, 0);
  for (let run = 0; run < options.runs; run++) {
    const context = await g.phone(browser, server, { httpCache: true });
    const page = await presetPage(context);
    await asPhone(context, page);
    const start = server.requests.length;
    await page.goto(server.url + '/');
    await page.waitForFunction(() => window.tambrik && window.tambrik.firstFrame !== null, null, { timeout: 120000 });
    // What the page asked for before its first frame, by its own clock (the second download,
    // asked for right after it, may reach the server before this sees the frame), and the
    // browser's own asks for the tab's icon and the manifest, which come with the page's head.
    const early = new Set(await page.evaluate(() => ['/'].concat(performance.getEntriesByType('resource')
      .filter((e) => e.startTime < window.tambrik.firstFrame).map((e) => new URL(e.name).pathname))));
    const browsers = /^\/(icons\/|manifest\.webmanifest$|favicon\.ico$)/;
    got.beforeFrame.push(server.requests.slice(start).filter((r) => early.has(r.path) || browsers.test(r.path))
      .reduce((sum, r) => sum + r.bytes, 0));
    got.first.push(await page.evaluate(() => window.tambrik.firstFrame));
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(() => !window.tambrik.keptArt || window.tambrik.keptArt().saves > 0, null, { timeout: 60000 });
    got.visit.push(served(start));
    await page.reload();
    await g.firstFrame(page);
    got.repeat.push(await page.evaluate(() => window.tambrik.firstFrame));
    await context.close();

    const bare = await g.phone(browser, server, { httpCache: true });
    const floor = await bare.newPage();
    await asPhone(bare, floor);
    await floor.goto(server.url + '/floor/paragraph.html');
    await floor.waitForFunction(() => window.firstFrame !== null, null, { timeout: 60000 });
    got.floor.push(await floor.evaluate(() => window.firstFrame));
    await bare.close();
  }
  return got;
}

// A tap on start as soon as the menu shows, on a phone's conditions, so that the story
// waits for the second download: ms from its arrival to the story's first frame. A round
// whose download came before the tap did is left out.
async function storyAfterRest(browser, server) {
  const got = [];
  for (let run = 0; run < options.runs; run++) {
    const context = await g.phone(browser, server, { httpCache: true });
    const page = await presetPage(context);
    await asPhone(context, page);
    await page.goto(server.url + '/?nosw');
    await page.waitForFunction(() => window.tambrik && window.tambrik.firstFrame !== null, null, { timeout: 120000 });
    if (!(await page.evaluate(() => !!window.tambrik.rest))) {  // a build with one data package
      await context.close();
      break;
    }
    const start = await g.pagePoint(page, await g.centre(page, 'start'));
    await page.touchscreen.tap(start.x, start.y);
    await page.waitForFunction(() => window.tambrik.rest.arrived && !window.tambrik.waiting &&
      window.tambrik.dump().screen === 'main', null, { timeout: 120000 });
    const t = await page.evaluate(() => ({ shown: window.tambrik.shownAfterWait, came: window.tambrik.rest.arrivedAt }));
    if (t.shown !== null && t.shown >= t.came) got.push(t.shown - t.came);
    await context.close();
  }
  return got;
}

async function main() {
  if (!fs.existsSync(path.join(g.kSite, 'index.html'))) throw new Error(`no site in ${g.kSite}: run scripts/web`);
  const server = await serve({ '/': g.kSite, '/floor/': path.join(__dirname, 'web_floor') });
  const browser = await g.launch();
  const first = [];
  const cached = [];
  const taps = [];
  const pressTaps = [];
  let memory = null;
  let idle = null;
  let idleQuiet = null;
  let idleFloor = null;
  let idleSound = null;
  let shown = [];
  let floorShown = [];
  let visits = null;
  let afterRest = [];
  let scores = null;
  let renderer = null;
  try {
    if (!options.only) {
      console.error('bench: first and repeat visits on a phone\'s network and CPU');
      visits = await phoneVisits(browser, server);
      afterRest = await storyAfterRest(browser, server);
      if (lh.installed()) {
        console.error('bench: Lighthouse');
        scores = await lh.lighthouse(server.url + '/', g.chromiumPath());
      }
      console.error('bench: the renderer\'s memory');
      renderer = await rendererMemory(browser, server, Math.min(options.runs, 3));
    }
    console.error('bench: the page on this machine\'s own speed');
    for (let run = 0; run < options.runs; run++) {
      const context = await g.phone(browser, server);
      const page = await presetPage(context);
      await page.goto(server.url + '/');
      await g.firstFrame(page);
      first.push(await page.evaluate(() => window.tambrik.firstFrame));
      await page.evaluate(() => navigator.serviceWorker.ready);
      // The menu's pictures written out to IndexedDB, where the page keeps them.
      await page.waitForFunction(() => !window.tambrik.keptArt || window.tambrik.keptArt().saves > 0);
      await page.reload();
      await g.firstFrame(page);
      cached.push(await page.evaluate(() => window.tambrik.firstFrame));
      await g.screen(page, 'menu');

      // From a touch to the end of the browser frame that drew the game's answer: a button
      // pressed (its look changes), and the language toggled (every label drawn anew).
      const cdp = await context.newCDPSession(page);
      const touch = (type, p) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: p ? [p] : [] });
      const press = await g.pagePoint(page, await g.centre(page, 'endings'));
      const aside = await g.pagePoint(page, { x: 40, y: 640 });  // over nothing
      const toggle = await g.pagePoint(page, await g.centre(page, 'language_toggle'));
      // Each touch comes to a page at rest, as a player's does and as the floor's touches
      // do: its work ahead of need done, and a pause on timers before it. DevTools holds a
      // touch it sends until the page's next frame, so while anything asks for animation
      // frames (the bench itself waiting on them, too) a touch waits up to a display frame
      // before it even reaches the page.
      await page.waitForFunction(() => !window.tambrik.keptArt().ahead, null, { timeout: 60000 });
      await pause(page, kTouchPause);
      await watchEvents(page);
      for (let i = 0; i < 5; i++) {
        await armTap(page);
        await touch('touchStart', press);
        pressTaps.push(await page.evaluate(() => window.benchTap));
        await touch('touchMove', aside);
        await touch('touchEnd');
        await pause(page, kTouchPause);
        await armTap(page);
        await page.touchscreen.tap(toggle.x, toggle.y);
        taps.push(await page.evaluate(() => window.benchTap));
        await pause(page, kTouchPause);
      }
      await g.frames(page, 10);
      shown = shown.concat(await presented(page, 'touchstart'));
      // Side by side, a page that clears its WebGL canvas in the touch's own handler: the
      // soonest a page that draws can present a touch's answer here.
      floorShown = floorShown.concat(await floorTouches(browser, server));

      if (run === options.runs - 1 && !options.only) {
        await g.frames(page, 60);
        memory = await page.evaluate(() => ({ wasm: Module.HEAP8.length, js: performance.memory.usedJSHeapSize }));
        // Each figure after a settling pause: what the touches before it set going has
        // ended (pictures written out to IndexedDB, the collector's rounds once the page
        // goes quiet, which take some seconds and run only once).
        await page.waitForFunction(() => window.tambrik.sound().made);
        // The first figure after twice as long: on this page, a reload, the browser compiles
        // the program's hot functions anew on its worker threads for some 20 s after its
        // start (measured: 2.2 % of a core in all from 10 to 20 s, 0.4 % from 20 to 30 s,
        // the music playing throughout).
        await page.waitForTimeout(2 * kSettle);
        idle = await idleCpu(page);
        // The music off: once its click has rung the page's audio rests; the frame loop alone.
        await g.tap(page, 'music');
        await page.waitForFunction(() => window.tambrik.sound().context === 'suspended', null, { timeout: 5000 });
        await page.waitForTimeout(kSettle);
        idleQuiet = await idleCpu(page);
        await context.close();

        // The floors, in a phone of their own: an empty page, a page that only loops a sound.
        const bare = await g.phone(browser, server);
        const floor = await bare.newPage();
        await floor.goto('about:blank');
        await floor.waitForTimeout(2000);
        idleFloor = await idleCpu(floor);
        await floor.goto(server.url + '/floor/sound.html');
        await floor.waitForFunction(() => window.playing());
        await floor.waitForTimeout(2000);
        idleSound = await idleCpu(floor);
        await bare.close();
        continue;
      }
      await context.close();
    }
  } finally {
    await browser.close();
    await server.close();
  }

  const touchRows = [
    ['touch to the end of the animation frame in which the game drew its answer: a button pressed, ms',
     median(pressTaps.map((t) => t.drawn)).toFixed(1), 'in the next frame',
     pressTaps.every((t) => t.frames === 1)],
    ['... the language toggled (every label drawn anew), ms', median(taps.map((t) => t.drawn)).toFixed(1), ''],
    ['... the browser alone: touch to its next animation frame, ms',
     median([...pressTaps, ...taps].map((t) => t.floor)).toFixed(1), ''],
    ['touch to the presentation of the frame with its answer (Event Timing), a button pressed or the language toggled, ms',
     shown.length ? median(shown).toFixed(0) : '-', 'within a display frame (16.7) of the floor\'s',
     shown.length > 0 && floorShown.length > 0 && median(shown) <= median(floorShown) + 1000 / 60],
    ['... the floor: a WebGL canvas of that size cleared in the touch\'s own handler, ms',
     floorShown.length ? median(floorShown).toFixed(0) : '-', ''],
  ];
  if (options.only) {
    console.log(rowsTable(touchRows));
    console.log(`(medians of ${options.runs} runs; ${taps.length + pressTaps.length} touches, ` +
                `${floorShown.length} of the floor's; presented: ${shown.join(' ')}; the floor's: ${floorShown.join(' ')})`);
    return;
  }
  const w = weight();
  const total = [w.wasm, w.data, w.js, w.other].reduce((s, [raw, gz]) => [s[0] + raw, s[1] + gz], [0, 0]);
  const rows = [
    ['page weight: wasm, KB (gzip)', `${kb(w.wasm[0])} (${kb(w.wasm[1])})`, ''],
    ['page weight: data (content, art, fonts), KB (gzip)', `${kb(w.data[0])} (${kb(w.data[1])})`, ''],
    ['page weight: JavaScript, KB (gzip)', `${kb(w.js[0])} (${kb(w.js[1])})`, ''],
    ['page weight: page, manifest, icons, KB (gzip)', `${kb(w.other[0])} (${kb(w.other[1])})`, ''],
    ['page weight: everything, MB (gzip)', `${mb(total[0])} (${mb(total[1])})`, 'under 3 MB gzip',
     total[1] < 3 * 1048576],
    ['... as the site ships it precompressed (brotli), MB', mb(w.br), ''],
    ['a phone on slow 4G, CPU 4x slower: first visit, navigation to the first presented menu frame, ms',
     median(visits.first).toFixed(0), 'within 3000', median(visits.first) <= 3000],
    ['... the floor: a canvas page that draws one paragraph, ms', median(visits.floor).toFixed(0), ''],
    ['... repeat visit, from the service worker, ms', median(visits.repeat).toFixed(0), 'within 1000',
     median(visits.repeat) <= 1000],
    ['... KB served before the first frame, brotli as sent (in brackets: the same files in gzip, first-frame.json)',
     `${kb(median(visits.beforeFrame))} (${kb(firstFrameGzip())})`, 'at most 400 (gzip)', firstFrameGzip() <= 400 * 1024],
    ['... a tap on start before the second download is in: from its arrival to the story\'s first frame, ms',
     afterRest.length ? `${median(afterRest).toFixed(0)} (${afterRest.length} of ${options.runs} rounds waited)` : '-',
     'within 300', afterRest.length > 0 && median(afterRest) <= 300],
    ['... KB served in the whole first visit (the service worker\'s downloads included), against the site\'s',
     `${kb(median(visits.visit))} (${(median(visits.visit) / w.br).toFixed(2)}x)`, 'at most 1.15x',
     median(visits.visit) <= 1.15 * w.br],
    ...(scores ? [
      ['Lighthouse 12 mobile: performance / accessibility / best practices / SEO',
       ['performance', 'accessibility', 'best-practices', 'seo'].map((k) => scores.scores[k]).join(' / '),
       '95 / 100 / 100 / 100', scores.scores.performance >= 95 && ['accessibility', 'best-practices', 'seo']
         .every((k) => scores.scores[k] === 100)],
      ['... its first contentful paint / largest contentful paint / time to interactive, ms',
       ['first-contentful-paint', 'largest-contentful-paint', 'interactive'].map((k) => scores.figures[k].toFixed(0)).join(' / '), ''],
      ['... its total blocking time / main-thread work, ms',
       ['total-blocking-time', 'mainthread-work-breakdown'].map((k) => scores.figures[k].toFixed(0)).join(' / '), ''],
    ] : []),
    ['navigation to the first presented menu frame, first visit, ms', median(first).toFixed(0), 'under 1000',
     median(first) < 1000],
    ['... on a reload from the service worker\'s cache, ms', median(cached).toFixed(0), 'under 500',
     median(cached) < 500],
    ...touchRows,
    ['wasm heap, MB', mb(memory.wasm), ''],
    ['JS heap in use, MB', mb(memory.js), ''],
    ['the renderer\'s private memory, the menu of a repeat visit, MB', renderer.menu.toFixed(1),
     'within 2x the floor\'s', renderer.menu <= 2 * renderer.floor],
    ['... the story\'s first node (its backdrop and answers), MB', renderer.story.toFixed(1),
     'within 2x the floor\'s', renderer.story <= 2 * renderer.floor],
    ['... the floor: a canvas page that draws one paragraph, MB', renderer.floor.toFixed(1), ''],
    ['... JS heap then, after a collection: the menu / the story, MB',
     `${renderer.menuJs.toFixed(1)} / ${renderer.storyJs.toFixed(1)}`, ''],
    [`CPU idle on the menu with its music (${options.idle} s), % of a core: the browser in all`, cpu(idle, 'all'), 'under 1',
     idle.all < 1],
    ['... of which the tab (its renderer)', cpu(idle, 'renderer'), ''],
    ['... of which the browser\'s audio service', cpu(idle, 'audio'), ''],
    ['... the music turned off (the audio context suspended): the browser in all', cpu(idleQuiet, 'all'), 'under 1',
     idleQuiet.all < 1],
    ['... of which the tab', cpu(idleQuiet, 'renderer'), ''],
    ['floor: a page that only loops a sound (the same rate and latency): the browser in all', cpu(idleSound, 'all'), ''],
    ['... of which the tab / the audio service', `${cpu(idleSound, 'renderer')} / ${cpu(idleSound, 'audio')}`, ''],
    ['floor: the browser on an empty page', cpu(idleFloor, 'all'), ''],
  ];
  const table = rowsTable(rows);
  console.log(table);
  console.log(`(medians of ${options.runs} runs; ${taps.length + pressTaps.length} touches` +
              `${scores ? `; Lighthouse: medians of ${scores.runs} runs` : '; Lighthouse not installed'})`);
  if (scores && Object.keys(scores.failed).length) console.log('Lighthouse audits failed:', scores.failed);

  if (options.record) {
    const doc = fs.readFileSync(options.record, 'utf8');
    const section = `<!-- web bench -->\n${table}\n\nMedians of ${options.runs} runs (${taps.length + pressTaps.length} touches), ` +
      `${new Date().toISOString().slice(0, 10)}, \`scripts/bench\`.\n<!-- /web bench -->`;
    const marked = /<!-- web bench -->[\s\S]*?<!-- \/web bench -->/;
    fs.writeFileSync(options.record, marked.test(doc) ? doc.replace(marked, section)
      : `${doc.trimEnd()}\n\n## The web build in Chromium\n\n${section}\n`);
  }
}

main().catch((e) => { console.error(e); process.exit(1); });
