// The page's accessible mirror of the canvas, read as a screen reader reads it: through
// Chromium's accessibility tree (playwright's aria snapshot of the page).
//   node --test tests/web/   (after scripts/web; scripts/test-web does both)
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const g = require('./phone');

let browser;
let server;
g.suite({}, (b, s) => {
  browser = b;
  server = s;
});

// Spaces as a reader says them: a no-break space is a space.
const norm = (text) => text.replace(/\s+/g, ' ').trim();

// One YAML scalar of the snapshot as its text.
function scalar(text) {
  if (text.startsWith("'")) return text.slice(1, -1).replace(/''/g, "'");
  if (text.startsWith('"')) return JSON.parse(text);
  return text;
}

// What a screen reader finds on the page: the live region's texts and the buttons' names,
// from the accessibility tree (the mirror's HTML is hidden from sight, not from it).
async function heard(page) {
  const snapshot = await page.locator('body').ariaSnapshot();
  const buttons = [];
  const texts = [];
  for (const line of snapshot.split('\n')) {
    const item = scalar(line.replace(/^\s*- /, ''));
    const button = item.match(/^button "(.*)"$/);
    if (button) buttons.push(norm(JSON.parse(`"${button[1]}"`)));
    const text = item.match(/^paragraph: (.*)$/);
    if (text) texts.push(norm(scalar(text[1])));
  }
  return { snapshot, buttons, texts, lang: await page.evaluate(() => document.documentElement.lang) };
}

// Waits until what the reader finds passes `check`; its last try's failure otherwise.
async function until(page, check) {
  let last;
  for (let i = 0; i < 50; i++) {
    const now = await heard(page);
    try {
      await check(now);
      return now;
    } catch (e) {
      last = e;
    }
    await page.waitForTimeout(100);
  }
  throw last;
}

// The texts drawn inside a named object of the dump: its label, as the canvas shows it.
function drawnOn(d, name) {
  const o = d.objects.find((x) => x.name === name);
  assert.ok(o, `no ${name} on ${d.screen}`);
  const [l, t, r, b] = o.area;
  return d.draws.filter((x) => x.op === 'text' && x.x >= l && x.x <= r && x.y >= t && x.y <= b)
    .map((x) => norm(x.text)).join(' ');
}

const narration = (d) => d.draws.filter((x) => x.op === 'text' && x.font === 'narration').map((x) => norm(x.text));
const mirrorButton = (page, label) => page.locator('#mirror-buttons button', { hasText: label }).first();

async function startStory(page, language) {
  await g.screen(page, 'lungu');
  await g.tap(page, language === 'ru' ? 'russian_button' : 'english_button');
  await g.screen(page, 'menu');
  await g.tap(page, 'start');
  await g.screen(page, 'main');
}

test('a story node reads as its narration and its three answers, in the game\'s language', async () => {
  for (const language of ['ru', 'en']) {
    const context = await g.phone(browser, server);
    const { page, problems } = await g.open(context, server.url + '/?nosw');
    await startStory(page, language);
    const d = await g.dump(page);
    const answers = ['button1', 'button2', 'button3'].map((name) => drawnOn(d, name));
    const now = await until(page, (h) => {
      for (const text of narration(d)) assert.ok(h.texts.some((t) => t.includes(text)), `"${text}" is not read`);
      for (const answer of answers) assert.ok(h.buttons.includes(answer), `no button "${answer}"`);
    });
    assert.equal(now.lang, language);
    assert.equal(await page.locator('#mirror-text').getAttribute('aria-live'), 'polite');
    // Hidden from sight: the canvas is what is seen.
    const box = await page.locator('#mirror').boundingBox();
    assert.ok(!box || (box.width <= 1 && box.height <= 1), `the mirror shows: ${JSON.stringify(box)}`);
    assert.deepEqual(problems, []);
    await context.close();
  }
});

test('using an answer\'s mirror moves the story; its focus is the game\'s focus, and a key presses once', async () => {
  const context = await g.phone(browser, server);
  const { page, problems } = await g.open(context, server.url + '/?nosw');
  await startStory(page, 'ru');
  const start = await g.dump(page);
  const second = drawnOn(start, 'button2');
  await until(page, (h) => assert.ok(h.buttons.includes(second)));

  // A screen reader's activation of the button is a click on it.
  await mirrorButton(page, second).evaluate((b) => b.click());
  await page.waitForFunction(() => window.tambrik.dump().state.level === '2b', null, { timeout: 5000 });
  await g.frames(page, 2);  // the new node drawn
  const moved = await g.dump(page);
  assert.equal(moved.screen, 'main');
  await until(page, (h) => {
    for (const text of narration(moved)) assert.ok(h.texts.some((t) => t.includes(text)), `"${text}" is not read`);
    assert.notDeepEqual(narration(moved), narration(start));
  });

  // Its focus moves the game's (the ring shows on the canvas); Return presses that button once.
  await g.frames(page, 20);
  const next = drawnOn(moved, 'button2');
  await mirrorButton(page, next).focus();
  await g.frames(page, 2);
  const focused = await g.dump(page);
  assert.equal(focused.objects.find((o) => o.focused).name, 'button2');
  assert.ok(focused.draws.some((x) => x.op === 'picture' && x.name.startsWith('focus_')), 'no focus ring');
  // Tab from there moves both focuses one button on, and Shift+Tab back: never two steps.
  const domFocus = async () => norm(await page.evaluate(() => document.activeElement.textContent));
  for (const [key, name] of [['Tab', 'button3'], ['Shift+Tab', 'button2']]) {
    await page.keyboard.press(key);
    await g.frames(page, 3);
    const d = await g.dump(page);
    assert.equal(d.objects.find((o) => o.focused).name, name, `after ${key}`);
    assert.equal(await domFocus(), drawnOn(d, name), `the reader's focus after ${key}`);
  }
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.tambrik.dump().state.level === '3d', null, { timeout: 5000 });
  await g.frames(page, 20);
  assert.equal((await g.dump(page)).state.level, '3d');
  // The new node's first answer holds both focuses: the reader is told where it is.
  await until(page, () => {});
  const active = await page.evaluate(() => document.activeElement && document.activeElement.textContent);
  assert.equal(norm(active || ''), drawnOn(await g.dump(page), 'button1'));
  assert.deepEqual(problems, []);
  await context.close();
});

test('a caption of the gallery is read in the live region and its button dismisses it', async () => {
  const context = await g.phone(browser, server);
  await context.addInitScript(() => {
    window.TAMBRIK_RECORDS = { game: '[data]\nlung=1\n', 'endings.ini': '[1]\n7=1\n' };
  });
  const { page, problems } = await g.open(context, server.url + '/?nosw');
  await g.screen(page, 'menu');
  await g.tap(page, 'endings');
  await g.screen(page, 'room_endings');
  const gallery = await heard(page);
  const tile = (await g.dump(page)).objects.find((o) => o.name === 'ending_tile' && o.ending === 7);
  assert.ok(tile, 'no tile of ending 7');
  const [l, t, r, b] = tile.area;
  await g.tapAt(page, { x: (l + r) / 2, y: (t + b) / 2 });

  const endings = fs.readFileSync(path.join(g.kRoot, 'content', 'ru', 'endings.toml'), 'utf8');
  const caption = norm(endings.split(/^\[7\]/m)[1].match(/^caption = '(.*)'$/m)[1]);
  const shown = await until(page, (h) => assert.ok(h.texts.includes(caption), `the caption is not read: ${h.snapshot}`));
  assert.deepEqual(shown.buttons, [caption], 'the card is modal: only it can be used');

  await mirrorButton(page, caption).evaluate((x) => x.click());
  await until(page, (h) => {
    assert.ok(!h.texts.includes(caption), 'the caption stays');
    assert.deepEqual(h.buttons, gallery.buttons);
  });
  assert.equal((await g.dump(page)).screen, 'room_endings');
  assert.deepEqual(problems, []);
  await context.close();
});

// What the mirror's buttons are to a reader: name, language of its own, refused or not.
const mirrorButtons = (page) => page.$$eval('#mirror-buttons button', (bs) => bs.map((b) => ({
  name: b.textContent, lang: b.lang, disabled: b.getAttribute('aria-disabled') === 'true',
})));

test('the menu\'s language toggle has its button; the gallery tells its page and which tiles and buttons cannot act', async () => {
  const context = await g.phone(browser, server);
  await context.addInitScript(() => {
    window.TAMBRIK_RECORDS = { game: '[data]\nlung=1\n', 'endings.ini': '[1]\n7=1\n' };
  });
  const { page, problems } = await g.open(context, server.url + '/?nosw');
  await g.screen(page, 'menu');
  await until(page, (h) => assert.equal(h.buttons[h.buttons.length - 1], 'Язык: русский', 'the toggle comes last'));
  await mirrorButton(page, 'Язык: русский').evaluate((b) => b.click());
  const english = await until(page, (h) => {
    assert.equal(h.lang, 'en');
    assert.equal(h.buttons[h.buttons.length - 1], 'Language: English');
  });
  assert.equal((await g.dump(page)).state.rus, 0);
  assert.ok(english.buttons.includes('Endings'));

  await mirrorButton(page, 'Endings').evaluate((b) => b.click());
  await g.screen(page, 'room_endings');
  await until(page, async () => {
    assert.equal(await page.locator('#mirror-heading').textContent(), 'Endings, page 1 of 2: 1 of 33 found');
  });
  const buttons = await mirrorButtons(page);
  const named = (name) => buttons.find((b) => b.name === name);
  assert.deepEqual(named('Ending 7, found'), { name: 'Ending 7, found', lang: '', disabled: false });
  assert.deepEqual(named('Ending 8, not found yet'), { name: 'Ending 8, not found yet', lang: '', disabled: true });
  assert.deepEqual(named('Back, unavailable'), { name: 'Back, unavailable', lang: '', disabled: true });
  assert.deepEqual(named('Forward'), { name: 'Forward', lang: '', disabled: false });
  assert.equal(buttons.filter((b) => b.name.startsWith('Ending ')).length, 20);
  assert.deepEqual(problems, []);
  await context.close();
});

test('a node\'s empty answers have no button; the language screen names each language in itself', async () => {
  const context = await g.phone(browser, server);
  const { page, problems } = await g.open(context, server.url + '/?nosw');
  await g.screen(page, 'lungu');
  await until(page, async () => {
    assert.deepEqual(await mirrorButtons(page), [{ name: 'Русский', lang: 'ru', disabled: false },
                                                 { name: 'English', lang: 'en', disabled: false }]);
  });
  await startStory(page, 'ru');
  await g.tap(page, 'button1');
  await g.tap(page, 'button3');
  const d = await g.dump(page);
  assert.equal(d.state.level, '3b');
  await until(page, async () => {
    assert.deepEqual((await mirrorButtons(page)).map((b) => b.name), [drawnOn(d, 'button3')]);
  });
  assert.deepEqual(problems, []);
  await context.close();
});
