// The web build on a phone's CPU: Debian's headless Chromium as a phone (393 x 851 at
// 2.75) with the CPU 4x slower (CDP's throttling, about a mid-range phone), a fresh
// profile each round so that every screen is entered for the first time. For each screen
// the time from the touch that opens it to the first frame that shows it, and the tasks
// of the page's thread over 50 ms from the menu on (a Long Tasks observer). Run by
// scripts/bench after scripts/web.
//   node bench/web_screens_bench.js [--runs N] [--cpu RATE] [--record docs/performance.md]
'use strict';
const fs = require('node:fs');
const g = require('../tests/web/phone');
const { serve } = require('../tests/web/server');

const options = { runs: 5, cpu: 4, record: null };
for (let i = 2; i < process.argv.length; i += 2) {
  const [name, value] = [process.argv[i], process.argv[i + 1]];
  if (name === '--runs') options.runs = Number(value);
  else if (name === '--cpu') options.cpu = Number(value);
  else if (name === '--record') options.record = value;
  else throw new Error(`unknown option ${name}`);
}

// In Russian (the custom quest is Russian only), every ending found, the rate prompt answered.
const kRecords = {
  game: '[data]\nlung=1\n',
  'endings.ini': '[1]\nmsg=1\n' + Array.from({ length: 33 }, (_, i) => `${i + 1}=1\n`).join(''),
};

// The walk: the object tapped, what shows that its answer is on screen, and the row it is
// reported in (null: a step between, not measured).
const kWalk = [
  ['start', 'screen main', 'the story'],
  ['button3', 'screen main_end', 'an ending'],
  ['back', 'screen menu', null],
  ['endings', 'screen room_endings', 'the gallery, page 1'],
  ['forward', 'screen endings1', 'the gallery, page 2'],
  ['ending_tile', 'message', 'a caption'],
  [null, 'no message', null],  // the card tapped away
  ['back', 'screen menu', null],
  ['custom', 'screen room_custom', 'the custom quest'],
  ['button1_custom', 'level', 'the custom quest\'s second stage'],
  ['button1_custom', 'level', '... its third'],
  ['button1_custom', 'level', '... its fourth'],
  ['button1_custom', 'screen room_custom_end', 'its result'],
];

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// The walk in the page itself, the first tap two seconds after the menu showed (a new
// player reads it), each later one 400 ms after the answer of the one before showed:
// per step, ms from the touch to the first animation frame after the one that drew it;
// and the long tasks from the menu on.
function walk(page, steps) {
  return page.evaluate(async (steps) => {
    const canvas = document.getElementById('canvas');
    const sleep = (t) => new Promise((done) => setTimeout(done, Math.max(0, t)));
    const frame = () => new Promise((done) => requestAnimationFrame(done));
    const send = (type, at) => {
      const touch = new Touch({ identifier: 1, target: canvas, clientX: at.x, clientY: at.y });
      const down = type === 'touchstart';
      canvas.dispatchEvent(new TouchEvent(type, { bubbles: true, cancelable: true, touches: down ? [touch] : [],
                                                  targetTouches: down ? [touch] : [], changedTouches: [touch] }));
    };
    const point = (area) => {
      const box = canvas.getBoundingClientRect();
      const scale = Math.min(box.width / 720, box.height / 1280);
      return { x: box.left + (box.width - 720 * scale) / 2 + (area[0] + area[2]) / 2 * scale,
               y: box.top + (box.height - 1280 * scale) / 2 + (area[1] + area[3]) / 2 * scale };
    };
    const card = () => {
      const live = document.getElementById('mirror-text');
      return !!(live && live.lastChild && live.lastChild.textContent);
    };
    const times = [];
    let taps = 0;
    let touchedAt = performance.now();
    const long = [];
    // Each with the taps made before it and how long after the last one it began.
    new PerformanceObserver((list) => list.getEntries().forEach((e) => long.push(
      { duration: e.duration, taps: taps, since: e.startTime - touchedAt })))
      .observe({ type: 'longtask' });
    for (const [name, until] of steps) {
      await sleep(times.length === 0 ? 2000 : 400);
      const d = window.tambrik.dump();
      const level = d.state.level;
      let area = [0, 0, 720, 1280];  // the card, wherever one is
      if (name) {
        const object = d.objects.find((o) => o.name === name);
        if (!object) return { error: `no ${name} on ${d.screen}` };
        area = object.area;
      }
      const at = point(area);
      const touched = performance.now();
      touchedAt = touched;
      taps++;
      send('touchstart', at);
      await sleep(30);
      send('touchend', at);
      const done = () => {
        const now = window.tambrik.dump();
        if (until === 'message') return card();
        if (until === 'no message') return !card();
        if (until === 'level') return now.state.level !== level;
        return now.screen === until.slice('screen '.length);
      };
      const end = performance.now() + 20000;
      while (!done()) {
        if (performance.now() > end) return { error: `no ${until} after ${name}` };
        await frame();
      }
      times.push(performance.now() - touched);
    }
    await sleep(200);
    return { times, long };
  }, steps);
}

async function main() {
  const server = await serve({ '/': g.kSite });
  const browser = await g.launch();
  const rounds = [];
  for (let run = 0; run < options.runs; run++) {
    const context = await g.phone(browser, server);
    await context.addInitScript((records) => { window.TAMBRIK_RECORDS = records; }, kRecords);
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: options.cpu });
    await page.goto(server.url + '/?nosw');
    await g.firstFrame(page);
    await g.screen(page, 'menu');
    const result = await walk(page, kWalk);
    if (result.error) throw new Error(result.error);
    rounds.push(result);
    await context.close();
  }
  await browser.close();
  await server.close();

  const rows = [];
  kWalk.forEach(([, , what], i) => {
    if (!what) return;
    const times = rounds.map((r) => r.times[i]);
    rows.push([`${what}: touch to its first frame, ms`, median(times).toFixed(0),
               `${Math.min(...times).toFixed(0)} to ${Math.max(...times).toFixed(0)}`, 'under 300',
               median(times) < 300]);
  });
  const longest = rounds.map((r) => Math.max(0, ...r.long.map((t) => t.duration)));
  const over = rounds.map((r) => r.long.length);
  rows.push(['the longest task of the page\'s thread from the menu on, ms', median(longest).toFixed(0),
             `${Math.min(...longest).toFixed(0)} to ${Math.max(...longest).toFixed(0)}`, 'at most 50',
             median(longest) <= 50]);
  rows.push(['tasks over 50 ms in the walk', median(over).toFixed(0), `${Math.min(...over)} to ${Math.max(...over)}`,
             'none', median(over) === 0]);
  const table = ['| measure | median | range | goal | |', '|---|---:|---:|---|---|',
    ...rows.map(([what, value, range, goal, met]) => `| ${what} | ${value} | ${range} | ${goal} | ${met ? 'met' : 'not met'} |`)]
    .join('\n');
  console.log(table);
  console.log(`(medians of ${options.runs} fresh rounds, the CPU ${options.cpu}x slower)`);
  // Where the long tasks fell: the tap before each (or the menu's reading) and how long after it.
  rounds.forEach((r, i) => {
    const where = r.long.map((t) => `${Math.round(t.duration)} ms ${Math.round(t.since)} ms after ` +
      (t.taps === 0 ? 'the walk began' : `the tap on ${kWalk[t.taps - 1][0] || 'the card'}`));
    console.log(`round ${i + 1}, tasks over 50 ms: ${where.join('; ') || 'none'}`);
  });

  if (options.record) {
    const doc = fs.readFileSync(options.record, 'utf8');
    const section = `<!-- web screens bench -->\n${table}\n\nMedians of ${options.runs} fresh rounds with the CPU ` +
      `${options.cpu}x slower, ${new Date().toISOString().slice(0, 10)}, \`scripts/bench\`.\n<!-- /web screens bench -->`;
    const marked = /<!-- web screens bench -->[\s\S]*?<!-- \/web screens bench -->/;
    fs.writeFileSync(options.record, marked.test(doc) ? doc.replace(marked, section)
      : `${doc.trimEnd()}\n\n## Every screen on a phone's CPU\n\n${section}\n`);
  }
}

main().catch((e) => { console.error(e); process.exit(1); });
