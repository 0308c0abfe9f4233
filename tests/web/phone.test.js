// The web build played as a phone in headless Chromium: by touch, as a player would.
//   node --test tests/web/   (after scripts/web; scripts/test-web does both)
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { serve } = require('./server');
const g = require('./phone');

// The phone's pictures of the game (docs/screenshots/ holds copies for the README).
const kShots = process.env.TAMBRIK_SCREENSHOTS || path.join(g.kRoot, 'build', 'web', 'screenshots');

// The story's answers from the menu's start to ending 7 (as tests/e2e/cases/passage_7),
// with the levels they lead to.
const kToEnding7 = [
  [2, '2b'], [2, '3d'], [1, '4e'], [2, '5h'], [2, '5p'], [1, '6e'], [1, '6h'], [1, '1z'], [1, '6h'],
  [1, '1z'], [1, '6h'], [1, '1z'], [1, '6h'], [1, '1z'], [1, '6h'], [1, '1z'], [1, '6h'], [1, '6i'],
];

// The most the page may download (gzip) before the game's first frame: today's size with
// some room, so that it cannot grow unnoticed (docs/performance.md says where it stands).
const kFirstFrameBudget = 500 * 1024;

// Records that open the game on the menu, in Russian.
const kMenuRecords = { game: '[data]\nlung=1\n' };

let browser;
let server;
g.suite({ '/cases/': path.join(g.kRoot, 'tests', 'e2e', 'cases') }, (b, s) => {
  browser = b;
  server = s;
});

async function chooseRussian(page) {
  await g.screen(page, 'lungu');
  await g.tap(page, 'russian_button');
  await g.screen(page, 'menu');
}

test('the canvas fills the phone at its pixel ratio and the game letterboxes inside', async () => {
  const context = await g.phone(browser, server);
  const { page, problems } = await g.open(context, server.url + '/');
  const size = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    return { width: c.width, height: c.height, cssWidth: c.clientWidth, cssHeight: c.clientHeight,
             scrollable: document.scrollingElement.scrollHeight > innerHeight };
  });
  assert.deepEqual({ width: size.cssWidth, height: size.cssHeight }, g.kPhone.viewport);
  assert.equal(size.width, Math.floor(g.kPhone.viewport.width * g.kPhone.deviceScaleFactor));
  assert.equal(size.height, Math.floor(g.kPhone.viewport.height * g.kPhone.deviceScaleFactor));
  assert.equal(size.scrollable, false, 'the page scrolls');
  // Still, the game's loop wakes only once in a while, yet its frames keep in step with
  // time: its timers count frames.
  await g.frames(page, 70);
  const still = await page.evaluate(() => ({ frame: window.tambrik.dump().frame, at: performance.now() }));
  await page.waitForTimeout(1000);
  const later = await page.evaluate(() => ({ frame: window.tambrik.dump().frame, at: performance.now() }));
  const expected = ((later.at - still.at) * 60) / 1000;
  assert.ok(Math.abs(later.frame - still.frame - expected) <= 8,
    `${later.frame - still.frame} game frames in ${(later.at - still.at).toFixed(0)} ms still`);
  // Busy (the page focused wakes it, as a touch does), one frame of the game per frame of the browser.
  await page.evaluate(() => window.dispatchEvent(new Event('focus')));
  await g.frames(page, 2);
  const before_ = (await g.dump(page)).frame;
  await g.frames(page, 30);
  const ran = (await g.dump(page)).frame - before_;
  assert.ok(ran >= 28 && ran <= 32, `${ran} game frames in 30 browser frames`);
  fs.mkdirSync(kShots, { recursive: true });
  await page.screenshot({ path: path.join(kShots, 'web_phone_language.png') });

  // Turned to landscape: the canvas follows, the game letterboxes at the sides, taps land.
  await page.setViewportSize({ width: 851, height: 393 });
  await g.frames(page, 10);
  const turned = await page.evaluate(() => [canvas.width, canvas.height]);
  assert.deepEqual(turned, [Math.floor(851 * g.kPhone.deviceScaleFactor), Math.floor(393 * g.kPhone.deviceScaleFactor)]);
  await g.screen(page, 'lungu');
  await g.tap(page, 'english_button');
  await g.screen(page, 'menu');
  assert.deepEqual(problems, []);
  await context.close();
});

test('an ending found by touch is kept over a reload and shows in the gallery', async () => {
  const context = await g.phone(browser, server);
  const { page, problems } = await g.open(context, server.url + '/');
  await chooseRussian(page);
  await g.tap(page, 'start');
  const levels = [];
  for (const [answer] of kToEnding7) {
    await g.tap(page, `button${answer}`);
    levels.push((await g.dump(page)).state.level);
  }
  assert.deepEqual(levels, kToEnding7.map(([, level]) => level), 'one tap is not one answer');
  await g.screen(page, 'main_end');
  const ending = await g.dump(page);
  assert.ok(ending.objects.some((o) => o.name === 'ending_tile' && o.ending === 7), 'no tile of ending 7');
  assert.equal(ending.state.ending7, 1);
  await page.screenshot({ path: path.join(kShots, 'web_phone_ending.png') });

  // At once, as a tab closed now would be: IndexedDB has it before any other save.
  await page.reload();
  await g.firstFrame(page);
  await g.screen(page, 'menu');
  await page.screenshot({ path: path.join(kShots, 'web_phone_menu.png') });
  assert.match(await page.evaluate(() => window.tambrik.record('endings.ini')), /^7=1$/m);
  await g.tap(page, 'endings');
  await g.screen(page, 'room_endings');
  const gallery = await g.dump(page);
  assert.equal(gallery.state.ending7, 1);
  assert.ok(gallery.draws.some((d) => d.op === 'text' && d.font === 'number' && d.text === '7'),
            'the gallery does not show ending 7');

  // The back gesture: the browser's back returns to the menu, and the page stays.
  await page.goBack();
  await g.screen(page, 'menu');
  assert.equal(new URL(page.url()).origin, server.url);
  assert.deepEqual(problems, []);
  await context.close();
});

test('one tap acts once, even with the mouse events some browsers make of a touch', async () => {
  const context = await g.phone(browser, server);
  const { page, problems } = await g.open(context, server.url + '/');
  await chooseRussian(page);
  const rus = (await g.dump(page)).state.rus;
  // A touch, then the mouse press and release a browser may send for it at the same point.
  const at = await g.pagePoint(page, await g.centre(page, 'language_toggle'));
  await page.touchscreen.tap(at.x, at.y);
  await page.mouse.click(at.x, at.y);
  await g.frames(page, 30);
  assert.equal((await g.dump(page)).state.rus, 1 - rus, 'the language switched twice, or not at all');
  assert.deepEqual(problems, []);
  await context.close();
});

test('a double tap on the answer that ends the story leaves the ending on screen', async () => {
  const context = await g.phone(browser, server);
  const { page, problems } = await g.open(context, server.url + '/');
  await g.screen(page, 'lungu');
  await g.tap(page, 'english_button');
  await g.screen(page, 'menu');
  await g.tap(page, 'start');
  await g.tap(page, 'button3');
  // In English the third answer here ends the story; the second tap lands where the ending
  // screen's button back to the menu is (as tests/e2e/cases/double_tap_ending).
  const at = await g.pagePoint(page, await g.centre(page, 'button3'));
  await page.touchscreen.tap(at.x, at.y);
  await g.frames(page, 8);
  await page.touchscreen.tap(at.x, at.y);
  await g.frames(page, 30);
  const d = await g.dump(page);
  assert.equal(d.screen, 'main_end', 'the second tap acted on the ending screen');
  assert.equal(d.state.ending1n, 1);
  assert.deepEqual(problems, []);
  await context.close();
});

test('two tabs of the game at once each keep the ending found in them', async () => {
  const context = await g.phone(browser, server);
  const a = await g.open(context, server.url + '/');
  await g.screen(a.page, 'lungu');
  await g.tap(a.page, 'english_button');
  await g.screen(a.page, 'menu');
  const b = await g.open(context, server.url + '/');
  await g.screen(b.page, 'menu');

  // In English: ending 1 in the first tab, then ending 2 in the second, which read the
  // records before the first tab found its ending.
  // A tab in the background gets no frames: each plays while it is in front.
  await a.page.bringToFront();
  await g.tap(a.page, 'start');
  for (const answer of [3, 3]) await g.tap(a.page, `button${answer}`);
  await g.screen(a.page, 'main_end');
  await b.page.bringToFront();
  await g.frames(b.page, 30);
  await g.tap(b.page, 'start');
  for (const answer of [1, 2, 2]) await g.tap(b.page, `button${answer}`);
  await g.screen(b.page, 'main_end');
  await g.frames(b.page, 30);

  const c = await g.open(context, server.url + '/');
  await g.screen(c.page, 'menu');
  const endings = await c.page.evaluate(() => window.tambrik.record('endings.ini'));
  assert.match(endings, /^1=1$/m, 'the first tab\'s ending was lost');
  assert.match(endings, /^2=1$/m, 'the second tab\'s ending was lost');
  assert.deepEqual([...a.problems, ...b.problems, ...c.problems], []);
  await context.close();
});

test('the back key on the menu ends the game and leaves the page', async () => {
  const context = await g.phone(browser, server);
  const page = await context.newPage();
  await page.goto(server.url + '/icons/icon-192.png');  // somewhere to go back to
  const problems = g.watch(page);
  await page.goto(server.url + '/');
  await g.firstFrame(page);
  await chooseRussian(page);
  assert.deepEqual(problems, []);
  await page.keyboard.press('Escape');
  await page.waitForURL(server.url + '/icons/icon-192.png');
  await context.close();
});

// Where the game's back key ends it, the page leaves, whether the key came from the keyboard
// or from the browser's back; the page is told by the game's end, not by the screen's name.
for (const [screen, back] of [['lungu', 'Escape'], ['lungu', 'browser back'], ['menu', 'browser back']]) {
  test(`${back} on the ${screen === 'lungu' ? 'language screen' : 'menu'} ends the game and leaves the page`, async () => {
    const context = await g.phone(browser, server);
    const page = await context.newPage();
    await page.goto(server.url + '/icons/icon-192.png');
    const problems = g.watch(page);
    await page.goto(server.url + '/');
    await g.firstFrame(page);
    if (screen === 'menu') await chooseRussian(page);
    else await g.screen(page, 'lungu');
    assert.deepEqual(problems, []);
    if (back === 'Escape') await page.keyboard.press('Escape');
    else await page.evaluate(() => history.back());
    await page.waitForURL(server.url + '/icons/icon-192.png');
    await context.close();
  });
}

test('with nothing before the page, the back key on the menu starts a new game there, as often as it is pressed', async () => {
  const context = await g.phone(browser, server);
  // A tab the game opened in: its first entry is the page's own.
  const opener = await context.newPage();
  const [page] = await Promise.all([context.waitForEvent('page'),
                                    opener.evaluate((url) => { window.open(url); }, server.url + '/')]);
  const problems = g.watch(page);
  await g.firstFrame(page);
  await chooseRussian(page);
  assert.equal(await page.evaluate(() => history.length), 2, 'the page and its own entry, nothing before');
  for (let round = 0; round < 2; ++round) {
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => !window.tambrik.dump(), null, { timeout: 10000 });  // the game ended
    await g.screen(page, 'menu');
    assert.equal(new URL(page.url()).origin, server.url);
    // One entry of the page's own above the page, however many games: none pile up.
    assert.equal(await page.evaluate(() => history.length), 2, `after game ${round + 1}`);
  }
  assert.deepEqual(problems, []);
  await context.close();
});

// (The suite's browser allows sound before a touch, so the wait for the first touch is not seen here.)
test('the music loops in the browser\'s audio; off, the page\'s audio rests; on again, it goes on from where it stopped', async () => {
  const context = await g.phone(browser, server);
  const { page, problems } = await g.open(context, server.url + '/');
  const sound = () => page.evaluate(() => window.tambrik.sound());
  const becomes = (context, music) => page.waitForFunction(([c, m]) => {
    const s = window.tambrik.sound();
    return s.made && s.context === c && s.music === m;
  }, [context, music], { timeout: 10000 });
  // No audio context before the first touch (the first costs the page some 40 ms), which
  // sets the music going.
  await page.waitForFunction(() => window.tambrik.sound().made, null, { timeout: 10000 });
  assert.equal((await sound()).context, null);
  await chooseRussian(page);
  await becomes('running', 'playing');
  await g.tap(page, 'music');  // off: nothing to hear once the click has rung
  await becomes('suspended', 'paused');
  const stopped = (await sound()).position;
  assert.ok(stopped > 0, `the music had played: ${stopped} s`);
  await g.tap(page, 'music');  // on again
  await becomes('running', 'playing');
  const again = (await sound()).position;
  assert.ok(again >= stopped && again < stopped + 5, `went on from ${stopped} s: at ${again} s`);
  assert.equal((await g.dump(page)).screen, 'menu');
  assert.deepEqual(problems, []);
  await context.close();
});

test('hidden, the page is silent at once; shown again, the music goes on from where it was', async () => {
  const context = await g.phone(browser, server);
  const { page, problems } = await g.open(context, server.url + '/');
  const becomes = (want) => page.waitForFunction((w) => {
    const s = window.tambrik.sound();
    return s.made && s.context === w && s.music === 'playing';
  }, want, { timeout: 10000 });
  // As the browser tells a page it was hidden: another app, another tab, the phone locked.
  const show = (state) => page.evaluate((v) => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => v });
    document.dispatchEvent(new Event('visibilitychange'));
  }, state);
  await chooseRussian(page);
  await becomes('running');
  await show('hidden');
  await becomes('suspended');  // silent, and the music not paused
  const hidden = (await page.evaluate(() => window.tambrik.sound())).position;
  const frame = (await g.dump(page)).frame;
  await page.waitForTimeout(500);
  assert.equal((await page.evaluate(() => window.tambrik.sound())).position, hidden, 'the music stood still');
  assert.equal((await g.dump(page)).frame, frame, 'the game\'s loop stood still');
  await show('visible');
  await becomes('running');
  await page.waitForFunction((f) => window.tambrik.dump().frame > f, frame, { timeout: 5000 });
  await page.waitForTimeout(300);
  const shown = (await page.evaluate(() => window.tambrik.sound())).position;
  assert.ok(shown > hidden && shown < hidden + 2, `went on from ${hidden} s: at ${shown} s`);
  assert.deepEqual(problems, []);
  await context.close();
});

test('a browser that cannot hold the game\'s sound plays the game silent', async () => {
  const context = await g.phone(browser, server);
  await context.addInitScript(() => {
    const refuse = function () { throw new Error('NotSupportedError: the rate'); };
    window.AudioBuffer = refuse;
    AudioContext.prototype.createBuffer = refuse;
  });
  const { page, problems } = await g.open(context, server.url + '/');
  await chooseRussian(page);
  await g.tap(page, 'music');
  await g.tap(page, 'start');
  await g.screen(page, 'main');  // the story's first situation
  assert.deepEqual(await page.evaluate(() => window.tambrik.sound().made), false);
  assert.deepEqual(problems, []);
  await context.close();
});

test('the page installs as an app: its manifest, icons of the sizes it names, a worker', async () => {
  const context = await g.phone(browser, server);
  const { page, problems } = await g.open(context, server.url + '/');
  const app = await page.evaluate(async () => {
    const link = document.querySelector('link[rel=manifest]');
    const manifest = await (await fetch(link.href)).json();
    const icons = await Promise.all(manifest.icons.map((icon) => new Promise((done) => {
      const img = new Image();
      img.onload = () => done({ ...icon, got: `${img.naturalWidth}x${img.naturalHeight}` });
      img.onerror = () => done({ ...icon, got: 'missing' });
      img.src = new URL(icon.src, link.href).href;
    })));
    await navigator.serviceWorker.ready;
    return { manifest, icons, worker: !!navigator.serviceWorker.controller || !!(await navigator.serviceWorker.getRegistration()) };
  });
  assert.equal(app.manifest.display, 'standalone');
  assert.equal(app.manifest.orientation, 'portrait');
  assert.ok(app.manifest.name && app.manifest.short_name && app.manifest.background_color && app.manifest.theme_color);
  for (const icon of app.icons) assert.equal(icon.got, icon.sizes, `${icon.src}`);
  assert.deepEqual(app.icons.map((i) => i.sizes).sort(), ['192x192', '512x512', '512x512']);
  assert.ok(app.icons.some((i) => i.purpose === 'maskable'), 'no maskable icon');
  assert.ok(app.worker, 'no service worker');
  assert.deepEqual(problems, []);
  await context.close();
});

// A copy of the site, served by a server of its own whose requests the test reads.
async function ownSite(body) {
  const copy = fs.mkdtempSync(path.join(require('node:os').tmpdir(), 'tambrik-site-'));
  fs.cpSync(g.kSite, copy, { recursive: true });
  const own = await serve({ '/': copy });
  try {
    await body(own, copy);
  } finally {
    await own.close();
    fs.rmSync(copy, { recursive: true, force: true });
  }
}

// The paths served whole (200) among `requests`, with how often each was.
function servedWhole(requests) {
  const counts = {};
  for (const r of requests) if (r.status === 200) counts[r.path] = (counts[r.path] || 0) + 1;
  return counts;
}

// A first visit opens on the language screen; a player's next, on the menu.
for (const first of ['lungu', 'menu']) {
  test(`a first visit downloads each file once, and before the first frame (${first}) only what first-frame.json names`,
       async () => {
    await ownSite(async (own) => {
      const context = await g.phone(browser, own, { httpCache: true });
      if (first === 'menu') await context.addInitScript((r) => { window.TAMBRIK_RECORDS = r; }, kMenuRecords);
      const { page, problems } = await g.open(context, own.url + '/');
      await g.shown(page, first);
      // What the page asked for before its first frame, on its own clock: a request the server
      // sees later may still have been made before it.
      const asked = await page.evaluate(() => performance.getEntriesByType('resource')
        .filter((e) => e.startTime < window.tambrik.firstFrame).map((e) => new URL(e.name).pathname));
      const manifest = JSON.parse(fs.readFileSync(path.join(g.kSite, 'first-frame.json'), 'utf8'));
      const needed = new Set(manifest.files.map((f) => '/' + f.name).concat(['/']));
      // The browser's own asks beside the page's (its tab icon, the app manifest) are small and
      // not the game's: none is held to the list.
      const ownAsks = /^\/(icons\/|manifest\.webmanifest$|favicon\.ico$)/;
      assert.deepEqual(asked.filter((p) => !needed.has(p) && !ownAsks.test(p)), []);
      const beforeFrame = own.requests.filter((r) => needed.has(r.path));
      const bytes = beforeFrame.reduce((sum, r) => sum + r.bytes, 0);
      // Sent as the host sends them: the brotli forms, at most the manifest's own sum of them.
      assert.ok(bytes <= manifest.br, `${bytes} bytes came before the first frame; first-frame.json says ${manifest.br}`);
      assert.ok(manifest.gzip <= kFirstFrameBudget, `the first frame needs ${manifest.gzip} bytes (gzip)`);

      // The worker has everything once it is ready: it installs only with every file kept.
      // Every file the page names, the second download's too, came once, and only once.
      await page.evaluate(() => navigator.serviceWorker.ready);
      const counts = servedWhole(own.requests);
      assert.deepEqual(Object.keys(counts).filter((p) => counts[p] > 1), [], JSON.stringify(counts));
      const named = await page.evaluate(() => Object.values(window.TAMBRIK_FILES).map((f) => '/' + f.url));
      assert.deepEqual(named.filter((p) => counts[p] !== 1), [], JSON.stringify(counts));
      assert.deepEqual(problems, []);
      await context.close();
    });
  });
}

// The page's second download, held back by the test until it lets it go.
async function holdRest(context) {
  const file = fs.readdirSync(g.kSite).find((f) => /^tambrik-rest\.[0-9a-f]{12}\.data$/.test(f));
  let release;
  const released = new Promise((done) => { release = done; });
  const held = { asked: false, release };
  await context.route(`${server.url}/${file}`, async (route) => {
    held.asked = true;
    await released;
    await route.continue();
  });
  return held;
}

// Whether the page's loading screen is over the game.
const loadingShown = (page) => page.evaluate(() => {
  const loading = document.getElementById('loading');
  return getComputedStyle(loading).display !== 'none' && !loading.classList.contains('done');
});

test('the menu plays before the second download comes; a screen that needs it waits behind the loading screen', async () => {
  const context = await g.phone(browser, server);
  const held = await holdRest(context);
  const { page, problems } = await g.open(context, server.url + '/');
  // The language screen, the menu in either language, drawn with the first download alone.
  await chooseRussian(page);
  assert.equal(held.asked, true, 'the second download was not asked for after the first frame');
  const drawn = await page.evaluate(() => window.tambrik.renderedFrames());
  await g.tap(page, 'language_toggle');
  await g.frames(page, 5);
  assert.equal((await g.dump(page)).state.rus, 0);
  assert.ok(await page.evaluate(() => window.tambrik.renderedFrames()) > drawn, 'the English menu was not drawn');
  assert.equal(await page.evaluate(() => window.tambrik.waiting), false);
  assert.equal(await loadingShown(page), false);

  // The story needs its art and the narration's font: the game waits for them, and a touch
  // meanwhile is no answer.
  await g.tap(page, 'start');
  await g.shown(page, 'main');
  await page.waitForFunction(() => window.tambrik.waiting);
  assert.equal(await loadingShown(page), true, 'no loading screen over a screen that cannot be drawn');
  const story = await g.dump(page);
  const waited = await page.evaluate(() => window.tambrik.renderedFrames());
  await g.tapAt(page, await g.centre(page, 'button1'));
  await g.frames(page, 10);
  assert.equal(await page.evaluate(() => window.tambrik.renderedFrames()), waited, 'drawn without its files');

  held.release();
  await page.waitForFunction(() => !window.tambrik.waiting && window.tambrik.rest.arrived);
  await page.waitForFunction(() => getComputedStyle(document.getElementById('loading')).display === 'none');
  const shown = await g.dump(page);
  assert.equal(shown.screen, 'main');
  assert.equal(shown.state.level, story.state.level, 'the touch on the loading screen answered');
  assert.ok(await page.evaluate(() => window.tambrik.renderedFrames()) > waited, 'the story was not drawn');
  assert.ok(shown.draws.some((d) => d.op === 'picture' && d.name === 'backdrop'), 'no story art');
  // It plays on as ever.
  await g.tapAgainLater(page);
  await g.tap(page, 'button1');
  assert.notEqual((await g.dump(page)).state.level, story.state.level);
  assert.deepEqual(problems, []);
  await context.close();
});

test('code of the program\'s deferred part that runs before that part has come loads it then, and the game plays on', async () => {
  const file = fs.readdirSync(g.kSite).find((f) => /^tambrik\.deferred\.[0-9a-f]{12}\.wasm$/.test(f));
  assert.ok(file, 'the site has no deferred part of the program');
  // Where the start button is (the automation's dump, which finds it, is itself code of the
  // deferred part).
  const seen = await g.phone(browser, server);
  await seen.addInitScript((r) => { window.TAMBRIK_RECORDS = r; }, kMenuRecords);
  const first = await g.open(seen, server.url + '/');
  await g.shown(first.page, 'menu');
  const start = await g.centre(first.page, 'start');
  await seen.close();

  const context = await g.phone(browser, server);
  await context.addInitScript((r) => { window.TAMBRIK_RECORDS = r; }, kMenuRecords);
  // The page's own download of it after the first frame is held back; the load that the
  // story's code asks for when it first runs is let through.
  let asks = 0;
  let release;
  const released = new Promise((done) => { release = done; });
  await context.route(`${server.url}/${file}`, async (route) => {
    asks += 1;
    if (asks === 1) await released;
    await route.continue();
  });
  const { page, problems } = await g.open(context, server.url + '/');
  await page.waitForTimeout(g.kTapAgainMs);
  assert.deepEqual(await page.evaluate(() => window.tambrik.deferred),
                   { split: true, joined: false, joinedAt: null, early: 0 }, 'the menu ran code of the deferred part');
  await g.tapAt(page, start);
  await g.frames(page, 5);
  const deferred = await page.evaluate(() => window.tambrik.deferred);
  assert.ok(deferred.joined && deferred.early >= 1, JSON.stringify(deferred));
  assert.equal(asks, 2);
  await g.shown(page, 'main');
  release();
  await g.tapAgainLater(page);
  const story = await g.dump(page);
  await g.tap(page, 'button1');
  assert.notEqual((await g.dump(page)).state.level, story.state.level);
  assert.deepEqual(problems, []);
  await context.close();
});

test('the program compiles under whatever type a host sends it; a file that does not come is said on the loading screen', async () => {
  const site = fs.readdirSync(g.kSite);
  const named = (name, ext) => site.find((f) => new RegExp(`^${name}\\.[0-9a-f]{12}\\${ext}$`).test(f));
  const cases = [
    { file: named('tambrik', '.wasm'), answer: { contentType: 'application/octet-stream' }, starts: true },
    { file: named('tambrik', '.wasm'), answer: { status: 404 }, starts: false },
    { file: named('tambrik', '.data'), answer: { status: 404 }, starts: false },
    // What comes after the first frame does not hold it back.
    { file: named('tambrik-rest', '.data'), answer: { status: 404 }, starts: true },
    { file: named('tambrik\\.deferred', '.wasm'), answer: { status: 404 }, starts: true },
  ];
  for (const c of cases) {
    const context = await g.phone(browser, server);
    await context.route(`${server.url}/${c.file}`, (route) => (c.answer.status
      ? route.fulfill({ status: c.answer.status, body: '' })
      : route.fulfill({ path: path.join(g.kSite, c.file), contentType: c.answer.contentType })));
    const page = await context.newPage();
    await page.goto(server.url + '/?nosw');
    if (c.starts) {
      await g.firstFrame(page);
    } else {
      const status = page.locator('#loading-status');
      await status.filter({ hasText: /could not be loaded|Не удалось загрузить/ }).waitFor({ timeout: 15000 });
      assert.equal(await page.evaluate(() => window.tambrik.firstFrame), null, `${c.file}: the game started`);
    }
    await context.close();
  }
});

test('a new build\'s worker replaces the old one and its cache whole, downloading only what changed', async () => {
  await ownSite(async (own, copy) => {
    const context = await g.phone(browser, own, { httpCache: true });
    const { page, problems } = await g.open(context, own.url + '/');
    await page.evaluate(() => navigator.serviceWorker.ready);
    const caches1 = await page.evaluate(() => caches.keys());
    assert.equal(caches1.length, 1);

    // The "next build": a new service worker version, every other file as it was.
    const worker = path.join(copy, 'sw.js');
    fs.writeFileSync(worker, fs.readFileSync(worker, 'utf8').replace(/const VERSION = '([^']*)'/, "const VERSION = '$1-next'"));
    for (const ext of ['.br', '.gz']) fs.rmSync(worker + ext, { force: true });
    const seen = own.requests.length;
    await page.reload();  // finds the new worker, which takes over once it has every file
    await g.firstFrame(page);
    let caches2 = caches1;
    for (let i = 0; i < 75 && caches2[0] === caches1[0]; i++) {
      await page.waitForTimeout(200);
      caches2 = await page.evaluate(() => caches.keys());
    }
    assert.deepEqual(caches2, [caches1[0] + '-next']);
    assert.deepEqual(Object.keys(servedWhole(own.requests.slice(seen))), ['/sw.js']);
    await context.setOffline(true);
    await page.reload();
    await g.firstFrame(page);
    assert.deepEqual(problems, []);
    await context.close();
  });
});

test('links open in a new tab: the store\'s web page for its app link, the share page for a story',
     async () => {
  const context = await g.phone(browser, server);
  const { page, problems } = await g.open(context, server.url + '/');
  await chooseRussian(page);

  const storeTab = context.waitForEvent('page');
  await g.tap(page, 'exit_obj');
  const store = await storeTab;
  assert.equal(store.url(), 'https://play.google.com/store/apps/details?id=org.tambrik.quest');
  assert.equal(await store.evaluate(() => window.opener), null, 'the opened page can reach the game');
  await store.close();

  await g.tap(page, 'custom');
  await g.screen(page, 'room_custom');
  for (let i = 0; i < 20 && (await g.dump(page)).screen === 'room_custom'; i++) await g.tap(page, 'button1_custom');
  await g.screen(page, 'room_custom_end');
  const shareTab = context.waitForEvent('page');
  await g.tap(page, 'share');
  await g.frames(page, 5);  // the card explains the share; its tap opens the page
  await g.tapAt(page, { x: 360, y: 640 });
  const share = await shareTab;
  const url = new URL(share.url());
  assert.equal(url.origin + url.pathname, 'https://vk.com/share.php');
  assert.match(url.searchParams.get('url') || '', /^https:\/\/play\.google\.com\/store\/apps\/details\?id=/);
  assert.ok((url.searchParams.get('title') || '').length > 0, 'the share has no title');
  assert.deepEqual(problems, []);
  await context.close();
});

// To the custom quest's result, in Russian (the mode has no other language).
async function toSharedStory(page) {
  await chooseRussian(page);
  await g.tap(page, 'custom');
  await g.screen(page, 'room_custom');
  for (let i = 0; i < 20 && (await g.dump(page)).screen === 'room_custom'; i++) await g.tap(page, 'button1_custom');
  await g.screen(page, 'room_custom_end');
  return (await g.dump(page)).state.opa;
}

test('share puts the story shown on the clipboard by the tap itself, before its message', async () => {
  const context = await g.phone(browser, server);
  // A browser with no one to ask refuses the clipboard unless told; a player's asks nothing.
  await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: server.url });
  const { page, problems } = await g.open(context, server.url + '/');
  const story = await toSharedStory(page);
  assert.ok(story.length > 100, 'no story to share');
  await g.tap(page, 'share');
  await page.waitForFunction(() => window.tambrik.copied || document.querySelector('#copy-card'));
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), story);
  assert.equal(await page.evaluate(() => window.tambrik.copied), story);
  assert.equal(await page.evaluate(() => window.tambrik.copyInTap), true,
               'copied outside the tap, where a browser that asks would refuse');
  assert.equal(await page.locator('#copy-card').count(), 0, 'the story offered by hand though it was copied');
  assert.deepEqual(problems, []);
  await context.close();
});

test('where the browser refuses the clipboard, the page offers the story selected in its own card', async () => {
  const context = await g.phone(browser, server);
  await context.addInitScript(() => {
    navigator.clipboard.writeText = () => Promise.reject(new DOMException('refused', 'NotAllowedError'));
  });
  const { page, problems } = await g.open(context, server.url + '/');
  const story = await toSharedStory(page);
  await g.tap(page, 'share');
  const card = page.locator('#copy-card');
  await card.waitFor({ state: 'visible' });
  const field = await page.evaluate(() => {
    const t = document.querySelector('#copy-card textarea');
    return { value: t.value, from: t.selectionStart, to: t.selectionEnd,
             selectable: getComputedStyle(t).userSelect, focused: document.activeElement === t };
  });
  assert.equal(field.value, story);
  assert.deepEqual([field.from, field.to], [0, story.length], 'the story is not selected');
  assert.notEqual(field.selectable, 'none');
  assert.ok(field.focused);
  // The card closes by its own button, and the game's message and share go on.
  await card.locator('button').tap();
  const shareTab = context.waitForEvent('page');
  assert.equal(await card.isVisible(), false);
  await g.tapAt(page, { x: 360, y: 640 });
  await shareTab;
  assert.deepEqual(problems, []);
  await context.close();
});

test('a phone held sideways is asked, in the game\'s language, to be turned; the game plays on below', async () => {
  const context = await g.phone(browser, server);
  const { page, problems } = await g.open(context, server.url + '/');
  const turn = page.locator('#turn');
  assert.equal(await turn.isVisible(), false, 'upright, and asked to turn');
  await g.screen(page, 'lungu');
  await page.setViewportSize({ width: 851, height: 393 });
  await g.frames(page, 5);
  await g.tap(page, 'english_button');
  await g.screen(page, 'menu');
  await g.frames(page, 5);
  assert.equal(await turn.isVisible(), true);
  assert.match(await turn.innerText(), /^Turn your phone upright/);
  fs.mkdirSync(kShots, { recursive: true });
  await page.screenshot({ path: path.join(kShots, 'web_phone_landscape.png') });
  await g.tap(page, 'language_toggle');
  await g.frames(page, 5);
  assert.match(await turn.innerText(), /^Поверните телефон/);
  // A tablet held sideways is tall enough to play on as it is.
  await page.setViewportSize({ width: 1180, height: 820 });
  await g.frames(page, 5);
  assert.equal(await turn.isVisible(), false);
  assert.deepEqual(problems, []);
  await context.close();
});

test('after one visit the game starts with the network off', async () => {
  const context = await g.phone(browser, server);
  const { page, problems } = await g.open(context, server.url + '/');
  await page.evaluate(() => navigator.serviceWorker.ready);
  await chooseRussian(page);
  await context.setOffline(true);
  const started = Date.now();
  await page.reload();
  await g.firstFrame(page);
  // The program's deferred part was joined before the game started (its load in a call
  // would pass the worker by, and fail offline).
  const joined = await page.evaluate(() => ({ ...window.tambrik.deferred, firstFrame: window.tambrik.firstFrame }));
  assert.ok(joined.joined && joined.joinedAt < joined.firstFrame && joined.early === 0, JSON.stringify(joined));
  await g.screen(page, 'menu');
  const offlineMs = Date.now() - started;
  assert.ok(await page.evaluate(() => navigator.serviceWorker.controller !== null), 'no service worker served it');
  // The story's art and fonts, the second download's, come from the worker too.
  await page.waitForFunction(() => window.tambrik.rest.arrived);
  await g.tap(page, 'start');
  await g.screen(page, 'main');
  const level = (await g.dump(page)).state.level;
  await g.tap(page, 'button1');
  assert.notEqual((await g.dump(page)).state.level, level, 'the story does not play');
  assert.equal(await page.evaluate(() => window.tambrik.waiting), false);
  assert.ok(offlineMs < 10000, `the offline start took ${offlineMs} ms`);
  assert.deepEqual(problems, []);
  await context.close();
});

// The page keeps no second copy of a picture the game holds as textures: once IndexedDB
// holds it, its file in the page is empty; the menu entered again after the story (whose
// backdrop drove the menu's textures out) reads its pictures back, and a reload finds every
// one whole in IndexedDB: none is rasterized again, which would write it anew.
test('kept pictures the game holds leave the page\'s memory and come back whole', async () => {
  const context = await g.phone(browser, server);
  const { page, problems } = await g.open(context, server.url + '/');
  await chooseRussian(page);
  const settled = () => page.waitForFunction(() => {
    const art = window.tambrik.keptArt();
    return !art.pending && !art.ahead && art.saves > 0;
  }, null, { timeout: 30000 });
  const sizes = () => page.evaluate(() => Object.fromEntries(Object.keys(window.tambrik.keptArt().files)
    .map((name) => [name, Module.FS.stat('/cache/' + name).size])));
  const name = (files, look) => Object.keys(files).find((n) => n.startsWith(look + '-'));
  await settled();
  const visited = (await page.evaluate(() => window.tambrik.keptArt())).files;
  let now = await sizes();
  assert.equal(now[name(now, 'background')], 0, 'the menu\'s background is still in the page\'s memory');
  assert.ok(now[name(now, 'backdrop')] > 0, 'a picture kept ahead of need left the page before its use');
  // Packed: its runs of repeated pixels take a fraction of its pixels' bytes.
  const [w, h] = name(now, 'backdrop').match(/-(\d+)x(\d+)-/).slice(1).map(Number);
  assert.ok(now[name(now, 'backdrop')] < w * h, `the backdrop kept ahead takes ${now[name(now, 'backdrop')]} bytes`);

  await g.tap(page, 'start');
  await g.screen(page, 'main');
  await g.frames(page, 10);
  await settled();
  now = await sizes();
  assert.equal(now[name(now, 'backdrop')], 0, 'the story\'s backdrop, drawn, stays in the page\'s memory');
  await page.goBack();
  await g.screen(page, 'menu');
  await g.frames(page, 10);
  await settled();
  // New ones only: the pressed button, drawn for the first time.
  const after = (await page.evaluate(() => window.tambrik.keptArt())).files;
  for (const [file, time] of Object.entries(visited)) assert.equal(after[file], time, `${file} was made anew`);

  await page.reload();
  await g.firstFrame(page);
  await g.screen(page, 'menu');
  await g.tap(page, 'start');
  await g.screen(page, 'main');
  await g.frames(page, 10);
  assert.deepEqual((await page.evaluate(() => window.tambrik.keptArt())).files, after);
  assert.deepEqual(problems, []);
  await context.close();
});

test('a reload draws its menu from the pictures kept in IndexedDB, rasterizing none', async () => {
  const context = await g.phone(browser, server);
  const { page, problems } = await g.open(context, server.url + '/');
  await chooseRussian(page);
  const kept = () => page.evaluate(() => window.tambrik.keptArt());
  await page.waitForFunction(() => {
    const art = window.tambrik.keptArt();
    return !art.pending && !art.ahead && art.saves > 0 && Object.keys(art.files).length > 0;
  });
  const visited = (await kept()).files;
  await g.frames(page, 5);
  const rasterized = await page.screenshot();

  await page.reload();
  await g.firstFrame(page);
  await g.screen(page, 'menu');
  // A picture rasterized again would be written anew, with a later time, or be a new file.
  assert.deepEqual((await kept()).files, visited);
  // Read back a few rows at a time from their packed files, the pictures are the same pixels.
  await g.frames(page, 5);
  assert.ok(rasterized.equals(await page.screenshot()), 'the menu read back differs from the menu rasterized');
  assert.deepEqual(problems, []);
  await context.close();
});
