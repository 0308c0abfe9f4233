// The page checked by axe-core on every screen a player meets: the language choice, the
// menu, story nodes with three answers and with one, an ending, both gallery pages with a
// caption up, each stage of the custom quest and its result. No rule may be broken.
//   node --test tests/web/   (after scripts/web; scripts/test-web does both)
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { AxeBuilder } = require('@axe-core/playwright');
const g = require('./phone');

let browser;
let server;
g.suite({}, (b, s) => {
  browser = b;
  server = s;
});

// The mirror follows the game's frame: a few frames, then axe over the whole page.
async function check(page, where) {
  await g.frames(page, 10);
  await page.waitForTimeout(150);  // the live region's first words are written a moment late
  const result = await new AxeBuilder({ page }).analyze();
  const broken = result.violations.map((v) =>
    `${v.id} (${v.impact}): ${v.help}\n    ${v.nodes.map((n) => n.html).join('\n    ')}`);
  assert.deepEqual(broken, [], `${where}:\n  ${broken.join('\n  ')}`);
}

async function game(records) {
  const context = await g.phone(browser, server);
  if (records) await context.addInitScript((r) => { window.TAMBRIK_RECORDS = r; }, records);
  const { page, problems } = await g.open(context, server.url + '/?nosw');
  return { context, page, problems };
}

test('the language screen, the menu, the story and an ending break no rule', async () => {
  const { context, page, problems } = await game(null);
  await g.screen(page, 'lungu');
  await check(page, 'the language screen');
  await g.tap(page, 'english_button');
  await g.screen(page, 'menu');
  await check(page, 'the menu');
  await g.tap(page, 'start');
  await g.screen(page, 'main');
  await check(page, 'a node with three answers (1a)');
  await g.tap(page, 'button1');
  await g.tap(page, 'button3');
  assert.equal((await g.dump(page)).state.level, '3b');
  await check(page, 'a node with one answer (3b)');
  await context.close();
  assert.deepEqual(problems, []);
});

test('an ending breaks no rule', async () => {
  const { context, page, problems } = await game({ game: '[data]\nlung=0\n' });
  await g.screen(page, 'menu');
  await g.tap(page, 'start');
  await g.screen(page, 'main');
  await g.tap(page, 'button3');
  await g.tap(page, 'button3');
  await g.screen(page, 'main_end');
  await check(page, 'an ending (1)');
  await context.close();
  assert.deepEqual(problems, []);
});

test('both gallery pages, with and without a caption up, break no rule', async () => {
  const { context, page, problems } = await game({ game: '[data]\nlung=1\n', 'endings.ini': '[1]\n7=1\n25=1\n' });
  await g.screen(page, 'menu');
  await g.tap(page, 'endings');
  await g.screen(page, 'room_endings');
  for (const [screen, ending] of [['room_endings', 7], ['endings1', 25]]) {
    if (screen === 'endings1') {
      await g.tap(page, 'forward');
      await g.screen(page, 'endings1');
    }
    await check(page, `gallery page ${screen}`);
    const tile = (await g.dump(page)).objects.find((o) => o.name === 'ending_tile' && o.ending === ending);
    const [l, t, r, b] = tile.area;
    await g.tapAt(page, { x: (l + r) / 2, y: (t + b) / 2 });
    await check(page, `gallery page ${screen} with the caption of ending ${ending}`);
    await page.locator('#mirror-buttons button').first().evaluate((x) => x.click());
    await g.frames(page, 5);
  }
  await context.close();
  assert.deepEqual(problems, []);
});

test('each stage of the custom quest and its result break no rule', async () => {
  const { context, page, problems } = await game({ game: '[data]\nlung=1\n' });
  await g.screen(page, 'menu');
  await g.tap(page, 'custom');
  await g.screen(page, 'room_custom');
  for (let stage = 1; stage <= 4; stage++) {
    await check(page, `custom quest stage ${stage}`);
    await g.tap(page, 'button1_custom');
    await g.frames(page, 20);
  }
  await g.screen(page, 'room_custom_end');
  await check(page, 'the custom quest\'s result');
  await context.close();
  assert.deepEqual(problems, []);
});
