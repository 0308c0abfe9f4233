// The web build in Debian's headless Chromium as a phone (393 x 851 at 2.75, software
// rendering): the page's weight over the wire, the time from navigation to the first
// presented menu frame (first visit, and a reload served by the service worker), the time
// from a touch to the frame it changed, the tab's memory, and the CPU of the whole browser
// while the menu stands still, with its music and with the music off. Run by scripts/bench
// after scripts/web.
//   node bench/web_bench.js [--runs N] [--idle S] [--record docs/performance.md]
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const g = require('../tests/web/phone');
const { serve } = require('../tests/web/server');

const options = { runs: 5, idle: 5, record: null };
for (let i = 2; i < process.argv.length; i += 2) {
  const [name, value] = [process.argv[i], process.argv[i + 1]];
  if (name === '--runs') options.runs = Number(value);
  else if (name === '--idle') options.idle = Number(value);
  else if (name === '--record') options.record = value;
  else throw new Error(`unknown option ${name}`);
}

const kMenuRecords = { game: '[data]\nlung=1\n' };  // straight to the menu, in Russian
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const kb = (bytes) => (bytes / 1024).toFixed(0);
const mb = (bytes) => (bytes / 1048576).toFixed(2);

// What a first visit downloads: every file of the site but the service worker's own.
function weight() {
  const parts = { wasm: [0, 0], data: [0, 0], js: [0, 0], other: [0, 0] };
  for (const file of fs.readdirSync(g.kSite, { recursive: true })) {
    const at = path.join(g.kSite, file);
    if (!fs.statSync(at).isFile()) continue;
    const body = fs.readFileSync(at);
    const kind = file.endsWith('.wasm') ? 'wasm' : file.endsWith('.data') ? 'data'
      : file.endsWith('.js') ? 'js' : 'other';
    parts[kind][0] += body.length;
    parts[kind][1] += zlib.gzipSync(body, { level: 9 }).length;
  }
  return parts;
}

// CPU seconds of a process and every process under it (here: the browser's), from /proc.
function cpuSeconds(rootPid) {
  const ticks = Number(require('node:child_process').execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }));
  const stats = {};
  for (const pid of fs.readdirSync('/proc').filter((p) => /^\d+$/.test(p))) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      stats[pid] = { parent: fields[1], cpu: (Number(fields[11]) + Number(fields[12])) / ticks };
    } catch (e) { /* gone */ }
  }
  const inTree = (pid) => { for (let p = pid; p && stats[p]; p = stats[p].parent) if (p === String(rootPid)) return true; return false; };
  return Object.keys(stats).filter(inTree).reduce((sum, pid) => sum + stats[pid].cpu, 0);
}

// % of a core the whole browser takes over the idle period, the page left alone.
async function idleCpu(page) {
  const pid = process.pid;  // the browser's processes are this one's children
  const before = cpuSeconds(pid);
  const started = Date.now();
  await page.waitForTimeout(options.idle * 1000);
  return (100 * (cpuSeconds(pid) - before)) / ((Date.now() - started) / 1000);
}

async function presetPage(context) {
  await context.addInitScript((records) => { window.TAMBRIK_RECORDS = records; }, kMenuRecords);
  return context.newPage();
}

// Resolves window.benchTap to the ms from the next touch to the end of the browser frame
// in which the game drew a new frame.
function armTap(page) {
  return page.evaluate(() => {
    window.benchTap = new Promise((done) => {
      canvas.addEventListener('touchstart', (e) => {
        const drawn = window.tambrik.renderedFrames();
        const start = e.timeStamp;
        let floor = null;  // the browser's own: its next animation frame after the touch
        const look = () => {
          if (floor === null) floor = performance.now() - start;
          if (window.tambrik.renderedFrames() > drawn) done({ drawn: performance.now() - start, floor });
          else requestAnimationFrame(look);
        };
        requestAnimationFrame(look);
      }, { once: true, capture: true });
    });
  });
}

async function main() {
  if (!fs.existsSync(path.join(g.kSite, 'index.html'))) throw new Error(`no site in ${g.kSite}: run scripts/web`);
  const server = await serve({ '/': g.kSite });
  const browser = await g.launch();
  const first = [];
  const cached = [];
  const taps = [];
  const pressTaps = [];
  let memory = null;
  let idle = null;
  let idleQuiet = null;
  let idleFloor = null;
  try {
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
      for (let i = 0; i < 5; i++) {
        await armTap(page);
        await touch('touchStart', press);
        pressTaps.push(await page.evaluate(() => window.benchTap));
        await touch('touchMove', aside);
        await touch('touchEnd');
        await g.frames(page, 20);
        await armTap(page);
        await page.touchscreen.tap(toggle.x, toggle.y);
        taps.push(await page.evaluate(() => window.benchTap));
        await g.frames(page, 20);
      }

      if (run === options.runs - 1) {
        await g.frames(page, 60);
        memory = await page.evaluate(() => ({ wasm: Module.HEAP8.length, js: performance.memory.usedJSHeapSize }));
        idle = await idleCpu(page);
        // The music off: once its click has rung the page's audio rests; the frame loop alone.
        await g.tap(page, 'music');
        await page.waitForFunction(() => window.tambrik.sound().context === 'suspended', null, { timeout: 5000 });
        await g.frames(page, 70);
        idleQuiet = await idleCpu(page);
        // The floor: the same browser showing an empty page.
        const blank = await context.newPage();
        await blank.goto('about:blank');
        await page.close();
        idleFloor = await idleCpu(blank);
      }
      await context.close();
    }
  } finally {
    await browser.close();
    await server.close();
  }

  const w = weight();
  const total = Object.values(w).reduce((s, [raw, gz]) => [s[0] + raw, s[1] + gz], [0, 0]);
  const rows = [
    ['page weight: wasm, KB (gzip)', `${kb(w.wasm[0])} (${kb(w.wasm[1])})`, ''],
    ['page weight: data (content, art, fonts), KB (gzip)', `${kb(w.data[0])} (${kb(w.data[1])})`, ''],
    ['page weight: JavaScript, KB (gzip)', `${kb(w.js[0])} (${kb(w.js[1])})`, ''],
    ['page weight: page, manifest, icons, KB (gzip)', `${kb(w.other[0])} (${kb(w.other[1])})`, ''],
    ['page weight: everything, MB (gzip)', `${mb(total[0])} (${mb(total[1])})`, 'under 3 MB gzip',
     total[1] < 3 * 1048576],
    ['navigation to the first presented menu frame, first visit, ms', median(first).toFixed(0), 'under 1000',
     median(first) < 1000],
    ['... on a reload from the service worker\'s cache, ms', median(cached).toFixed(0), 'under 500',
     median(cached) < 500],
    ['touch to the end of the frame that drew its answer: a button pressed, ms',
     median(pressTaps.map((t) => t.drawn)).toFixed(1), 'under 20', median(pressTaps.map((t) => t.drawn)) < 20],
    ['... the language toggled (every label drawn anew), ms', median(taps.map((t) => t.drawn)).toFixed(1), ''],
    ['... the browser alone: touch to its next animation frame, ms',
     median([...pressTaps, ...taps].map((t) => t.floor)).toFixed(1), ''],
    ['wasm heap, MB', mb(memory.wasm), ''],
    ['JS heap in use, MB', mb(memory.js), ''],
    [`CPU of the whole browser idle on the menu (${options.idle} s), % of a core`, idle.toFixed(1), 'under 1',
     idle < 1],
    ['... the music turned off (the audio context suspended), % of a core', idleQuiet.toFixed(1), 'under 1',
     idleQuiet < 1],
    ['... the browser alone, on an empty page, % of a core', idleFloor.toFixed(1), ''],
  ];
  const table = ['| measure | Tambrik in Chromium | goal | |', '|---|---:|---|---|',
    ...rows.map(([what, value, goal, met]) => `| ${what} | ${value} | ${goal} | ${goal ? (met ? 'met' : 'not met') : ''} |`)]
    .join('\n');
  console.log(table);
  console.log(`(medians of ${options.runs} runs; ${taps.length + pressTaps.length} touches)`);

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
