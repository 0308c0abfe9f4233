// The tab's memory as the system counts it: the private resident memory (clean and dirty,
// /proc/<pid>/smaps_rollup) of the renderer process that runs the game's page, on the menu
// of a repeat visit (its pictures read back from IndexedDB) and on the story's first node
// (the heaviest screen: its animated backdrop and the answers' buttons), beside the floor
// page that draws one paragraph (bench/web_floor/paragraph.html). Each figure after a
// settling pause and a garbage collection; a fresh profile each round. Used by
// web_bench.js; alone:
//   node bench/web_memory.js [--runs N]
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const g = require('../tests/web/phone');

const kSettle = 3000;  // ms

// Private resident MB of every renderer process under this one (the browser's), by pid.
function renderers() {
  const parents = {};
  const renderer = {};
  for (const pid of fs.readdirSync('/proc').filter((p) => /^\d+$/.test(p))) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      parents[pid] = stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1];
      renderer[pid] = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').split(/[\0 ]/).includes('--type=renderer');
    } catch (e) { /* gone */ }
  }
  const inTree = (pid) => {
    for (let p = parents[pid]; p; p = parents[p]) if (p === String(process.pid)) return true;
    return false;
  };
  const got = {};
  for (const pid of Object.keys(renderer).filter((p) => renderer[p] && inTree(p))) {
    try {
      const rollup = fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
      const kb = (key) => Number((rollup.match(new RegExp(`^${key}:\\s+(\\d+)`, 'm')) || [0, 0])[1]);
      got[pid] = (kb('Private_Clean') + kb('Private_Dirty')) / 1024;
    } catch (e) { /* gone */ }
  }
  return got;
}

// Every renderer's figure now, after a collection in `page`.
async function settled(page, cdp) {
  await page.waitForTimeout(kSettle);
  await cdp.send('HeapProfiler.collectGarbage');
  await page.waitForTimeout(500);
  return renderers();
}

// Which renderer runs `page`: the one that grows by the 64 MB the page then fills (the
// browser keeps more renderers than the tab's: a spare one, the blank page it started on).
async function whose(page) {
  const before = renderers();
  await page.evaluate(() => { window.benchMarker = new Uint8Array(64 << 20).fill(1); });
  const after = renderers();
  await page.evaluate(() => { delete window.benchMarker; });
  return Object.keys(after).find((pid) => after[pid] - (before[pid] || 0) > 48);
}

// One round: { menu, story, floor } in MB, and the JS heap on the menu and the story.
async function round(browser, server) {
  const context = await g.phone(browser, server);
  await context.addInitScript(() => { window.TAMBRIK_RECORDS = { game: '[data]\nlung=1\n' }; });
  const page = await context.newPage();
  await page.goto(server.url + '/');
  await g.firstFrame(page);
  await page.evaluate(() => navigator.serviceWorker.ready);
  // Every picture kept, those ahead of need too, and written out to IndexedDB.
  await page.waitForFunction(() => {
    const art = window.tambrik.keptArt();
    return art.saves > 0 && !art.pending && !art.ahead;
  }, null, { timeout: 60000 });
  await page.reload();
  await g.firstFrame(page);
  await g.screen(page, 'menu');
  const cdp = await context.newCDPSession(page);
  const js = () => page.evaluate(() => performance.memory.usedJSHeapSize / 1048576);
  const onMenu = await settled(page, cdp);
  const menuJs = await js();
  await g.tap(page, 'start');
  await g.screen(page, 'main');
  const onStory = await settled(page, cdp);
  const storyJs = await js();
  const game = await whose(page);
  await context.close();

  const bare = await g.phone(browser, server);
  const floor = await bare.newPage();
  await floor.goto(server.url + '/floor/paragraph.html');
  await floor.waitForFunction(() => window.firstFrame !== null, null, { timeout: 60000 });
  const onFloor = await settled(floor, await bare.newCDPSession(floor));
  const floorPid = await whose(floor);
  await bare.close();
  return { menu: onMenu[game], story: onStory[game], floor: onFloor[floorPid], menuJs, storyJs };
}

async function rendererMemory(browser, server, runs) {
  const rounds = [];
  for (let run = 0; run < runs; run++) rounds.push(await round(browser, server));
  const median = (key) => [...rounds.map((r) => r[key])].sort((a, b) => a - b)[Math.floor(rounds.length / 2)];
  return { menu: median('menu'), story: median('story'), floor: median('floor'),
           menuJs: median('menuJs'), storyJs: median('storyJs'), rounds };
}

module.exports = { rendererMemory };

if (require.main === module) {
  const runs = process.argv[2] === '--runs' ? Number(process.argv[3]) : 3;
  (async () => {
    const { serve } = require('../tests/web/server');
    const server = await serve({ '/': g.kSite, '/floor/': path.join(__dirname, 'web_floor') });
    const browser = await g.launch();
    try {
      const m = await rendererMemory(browser, server, runs);
      for (const r of m.rounds) console.log(JSON.stringify(r));
      console.log(`renderer, private MB: menu ${m.menu.toFixed(1)}, story ${m.story.toFixed(1)}, ` +
                  `floor ${m.floor.toFixed(1)}; JS heap MB: menu ${m.menuJs.toFixed(1)}, story ${m.storyJs.toFixed(1)}`);
    } finally {
      await browser.close();
      await server.close();
    }
  })().catch((e) => { console.error(e); process.exit(1); });
}
