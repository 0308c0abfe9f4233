// The player's records in the page: nothing a link carries can touch them, two tabs never
// lose each other's endings, and a browser without IndexedDB still plays.
'use strict';
const { test, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const g = require('./phone');

let browser;
let server;
const attack = fs.mkdtempSync(path.join(os.tmpdir(), 'tambrik-attack-'));  // scripts the site serves
g.suite({ '/attack/': attack }, (b, s) => {
  browser = b;
  server = s;
});
after(() => fs.rmSync(attack, { recursive: true, force: true }));

// The record files as the page keeps them in IndexedDB: read by a fresh visit.
async function stored(context) {
  const page = await context.newPage();
  await page.goto(server.url + '/?nosw');
  await page.waitForFunction(() => window.Module && Module.tambrikRecords && Module.tambrikRecords.ready);
  const records = await page.evaluate(() => ({ game: window.tambrik.record('game'),
                                                endings: window.tambrik.record('endings.ini') }));
  await page.close();
  return records;
}

// Stores `records` as the player's own, as a first visit with them preset does.
async function keep(context, records) {
  const page = await context.newPage();
  await page.addInitScript((r) => { window.TAMBRIK_RECORDS = r; }, records);
  await page.goto(server.url + '/?nosw');
  await page.waitForFunction(() => window.Module && Module.tambrikRecords && Module.tambrikRecords.ready);
  await page.close();
}

test('a link\'s script never touches the player\'s records', async () => {
  const mine = { game: '[data]\nlung=1\n', 'endings.ini': '[1]\n4=1\n7=1\nmsg=1\n' };
  // Plays to ending 1, switches the language on the menu, then aims a screenshot at the records.
  fs.writeFileSync(path.join(attack, 'play'),
                   'tap start\ntap button3\ntap button3\nwait 5\ntap back\nwait 2\ntap language_toggle\n' +
                   'screenshot /records/endings.ini\nscreenshot ../records/endings.ini\n');
  const other = server.url.replace('127.0.0.1', 'localhost');
  const links = [
    ['a data: script', '?script=' + encodeURIComponent('data:text/plain,screenshot /records/endings.ini'), 2],
    ['another site\'s script', '?script=' + encodeURIComponent(other + '/attack/play'), 2],
    ['this site\'s script that plays', '?script=/attack/play', 3],
  ];
  for (const [what, query, status] of links) {
    const context = await g.phone(browser, server);
    await keep(context, mine);
    const before = await stored(context);
    assert.deepEqual(before, { game: mine.game, endings: mine['endings.ini'] }, 'the records were not stored');
    const page = await context.newPage();
    await page.goto(server.url + '/' + query + '&nosw');
    await page.waitForFunction(() => window.tambrik && window.tambrik.status !== null, null, { timeout: 30000 });
    assert.equal(await page.evaluate(() => window.tambrik.status), status, what);
    await page.close();
    assert.deepEqual(await stored(context), before, `${what} changed the player's records`);
    await context.close();
  }
});

// Ending 4 is "11122" from the menu's start, ending 2 is "122": each tab stops one answer
// short, then both answer at once.
const kWays = [{ answers: '11122', ending: 4 }, { answers: '122', ending: 2 }];

async function oneShort(page, answers) {
  await g.screen(page, 'menu');
  await g.tap(page, 'start');
  for (const a of answers.slice(0, -1)) await g.tap(page, 'button' + a);
}

test('two tabs reaching endings at the same moment keep both', async () => {
  const rounds = Number(process.env.TAMBRIK_TABS_ROUNDS || 5);
  let lost = 0;
  for (let round = 0; round < rounds; round++) {
    const context = await g.phone(browser, server);
    await context.addInitScript(() => { window.TAMBRIK_RECORDS = { game: '[data]\nlung=0\n' }; });
    // The second in a window of its own: a tab behind another is hidden, and its game sleeps.
    const first = await g.open(context, server.url + '/?nosw');
    const [second] = await Promise.all([
      context.waitForEvent('page'),
      first.page.evaluate((url) => { window.open(url, '_blank', 'popup,width=393,height=851'); }, server.url + '/?nosw'),
    ]);
    await g.firstFrame(second);
    const tabs = [first.page, second];
    await Promise.all(tabs.map((page, k) => oneShort(page, kWays[k].answers)));
    const points = await Promise.all(tabs.map((page, k) => g.centre(page, 'button' + kWays[k].answers.slice(-1))
      .then((at) => g.pagePoint(page, at))));
    await Promise.all(tabs.map((page, k) => page.touchscreen.tap(points[k].x, points[k].y)));
    for (const [k, page] of tabs.entries()) {
      await page.waitForFunction((n) => window.tambrik.dump().state['ending' + n] === 1, kWays[k].ending,
                                 { timeout: 10000 });
      await page.waitForFunction(() => Module.tambrikRecords.pending === 0 && !Module.tambrikRecords.busy);
    }
    assert.deepEqual(first.problems, []);
    for (const page of tabs) await page.close();
    const endings = (await stored(context)).endings || '';
    if (kWays.some((w) => !new RegExp(`^${w.ending}=1$`, 'm').test(endings))) lost++;
    await context.close();
  }
  assert.equal(lost, 0, `${lost} of ${rounds} rounds lost an ending`);
});

test('a browser without IndexedDB plays, and says once that it keeps nothing', async () => {
  const context = await g.phone(browser, server);
  await context.addInitScript(() => {
    Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: true });
  });
  const { page } = await g.open(context, server.url + '/?nosw');
  const ui = fs.readFileSync(path.join(g.kRoot, 'content', 'ru', 'ui.toml'), 'utf8');
  const said = ui.match(/^browser_storage = "(.*)"$/m)[1];
  await page.waitForFunction((text) => document.getElementById('mirror-text').textContent.includes(text), said,
                             { timeout: 10000 });
  await g.tapAt(page, { x: 360, y: 640 });  // the card's tap
  await g.screen(page, 'lungu');
  await g.tap(page, 'english_button');
  await g.screen(page, 'menu');
  await g.tap(page, 'start');
  await g.screen(page, 'main');
  await context.close();
});

test('under the service worker an icon\'s address gives the icon, and only the page\'s address the page', async () => {
  const context = await g.phone(browser, server);
  const { page, problems } = await g.open(context, server.url + '/');
  await page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller, null,
                             { timeout: 30000 });
  const opened = await context.newPage();
  const icon = await opened.goto(server.url + '/icons/icon-192.png');
  assert.ok(icon.fromServiceWorker(), 'the worker did not answer');
  assert.match(icon.headers()['content-type'] || '', /^image\/png/);
  const game = await opened.goto(server.url + '/?seed=3');
  assert.ok(game.fromServiceWorker());
  assert.match(game.headers()['content-type'] || '', /^text\/html/);
  assert.deepEqual(problems, []);
  await context.close();
});
