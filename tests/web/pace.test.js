// The game's time in the page on a slow phone and on displays of other rates: the touch
// guard after a screen switch is 250 ms of time however slowly frames come, and the rules
// tick 60 times a second whether the browser's frames come 120 or 30 times a second.
//   node --test tests/web/   (after scripts/web; scripts/test-web does both)
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const g = require('./phone');

let browser;
let server;
g.suite({}, (b, s) => {
  browser = b;
  server = s;
});

// English chosen long ago; `endings` adds the endings file.
function records(endings) {
  const files = { game: '[data]\nlung=0\n' };
  if (endings) files['endings.ini'] = endings;
  return files;
}

// Every browser frame of the page busy for `ms` first, once, however many callbacks it runs:
// a phone that cannot keep up.
function slowFrames(ms) {
  const raf = window.requestAnimationFrame.bind(window);
  let burnt = -1;
  window.requestAnimationFrame = (callback) => raf((time) => {
    if (time !== burnt) {
      burnt = time;
      const end = performance.now() + ms;
      while (performance.now() < end) { /* busy */ }
    }
    callback(time);
  });
}

// The browser's frames at `hz`, whatever the display's rate: every callback asked for
// before a frame runs at it, with its time.
function framesAt(hz) {
  const period = 1000 / hz;
  let waiting = [];
  let next = 1;
  let timer = null;
  let due = performance.now() + period;
  function frame() {
    timer = null;
    const now = performance.now();
    const running = waiting;
    waiting = [];
    due = Math.max(due + period, now + 1);
    running.forEach((w) => w.callback(now));
  }
  window.requestAnimationFrame = (callback) => {
    waiting.push({ id: next, callback });
    if (timer === null) timer = setTimeout(frame, Math.max(0, due - performance.now()));
    return next++;
  };
  window.cancelAnimationFrame = (id) => { waiting = waiting.filter((w) => w.id !== id); };
}

// A phone whose page keeps each touch's time (the browser's, as the game reads it).
async function slowPhone(slow) {
  const context = await g.phone(browser, server);
  await context.addInitScript((files) => {
    window.TAMBRIK_RECORDS = files;
    window.tambrikTouches = [];
    window.addEventListener('touchstart', (e) => window.tambrikTouches.push(e.timeStamp), { capture: true });
  }, records());
  if (slow.frames) await context.addInitScript(slowFrames, slow.frames);
  const page = await context.newPage();
  const problems = g.watch(page);
  if (slow.cpu) {
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: slow.cpu });
  }
  await page.goto(server.url + '/');
  await g.firstFrame(page);
  return { context, page, problems };
}

// How long after the screen was last seen the last touch came, in the page's time.
const sinceShown = (page) => page.evaluate(() =>
  window.tambrikTouches[window.tambrikTouches.length - 1] - window.tambrikTest.shownAt);

// Taps the named objects one after another, each `ms` after the screen the tap before led
// to was seen, all in the page itself: the test driver's round trips wait for a slow page's
// frames. Returns each such tap's time after that screen was seen, or where one did nothing.
function tapsInPage(page, names, ms) {
  return page.evaluate(async ({ names, ms }) => {
    const canvas = document.getElementById('canvas');
    const sleep = (t) => new Promise((done) => setTimeout(done, Math.max(0, t)));
    const frame = () => new Promise((done) => requestAnimationFrame(done));
    const where = () => { const d = window.tambrik.dump(); return d.screen + ' ' + d.state.level; };
    const send = (type, at) => {
      const touch = new Touch({ identifier: 1, target: canvas, clientX: at.x, clientY: at.y });
      const down = type === 'touchstart';
      canvas.dispatchEvent(new TouchEvent(type, { bubbles: true, cancelable: true, touches: down ? [touch] : [],
                                                  targetTouches: down ? [touch] : [], changedTouches: [touch] }));
    };
    const centre = (name) => {
      const [left, top, right, bottom] = window.tambrik.dump().objects.find((o) => o.name === name).area;
      const box = canvas.getBoundingClientRect();
      const scale = Math.min(box.width / 720, box.height / 1280);
      return { x: box.left + (box.width - 720 * scale) / 2 + (left + right) / 2 * scale,
               y: box.top + (box.height - 1280 * scale) / 2 + (top + bottom) / 2 * scale };
    };
    const since = [];
    let shownAt = null;
    for (const name of names) {
      if (shownAt !== null) await sleep(shownAt + ms - performance.now());
      const was = where();
      const at = centre(name);
      const touched = performance.now();
      send('touchstart', at);
      await sleep(40);
      send('touchend', at);
      if (shownAt !== null) since.push(touched - shownAt);
      const end = performance.now() + 5000;
      while (where() === was) {
        if (performance.now() > end) return { since, nothing: name };
        await frame();
      }
      shownAt = performance.now();
    }
    return { since };
  }, { names, ms });
}

async function touch(page, name) {
  const at = await g.pagePoint(page, await g.centre(page, name));
  await page.touchscreen.tap(at.x, at.y);
}

// A second, for the game to have done what it will however slowly its frames come.
const settle = (page) => page.evaluate(() => new Promise((done) => setTimeout(done, 1000)));

for (const slow of [{ what: 'the CPU 4x slower', cpu: 4 }, { what: 'frames of 70 ms', frames: 70 }]) {
  test(`with ${slow.what}, a tap soon after a new screen shows is ignored and one 300 ms after acts`,
    async () => {
      const { context, page, problems } = await slowPhone(slow);
      await g.screen(page, 'menu');
      await touch(page, 'start');
      await g.screen(page, 'main');

      // A double tap on the answer that ends the story (in English, the third at the
      // first node): the second lands on the ending screen's button back to the menu,
      // before or just after the ending screen showed.
      await touch(page, 'button3');
      await touch(page, 'button3');
      await g.shown(page, 'main_end');
      await settle(page);
      assert.equal((await g.dump(page)).screen, 'main_end', 'the second tap of a double tap acted');

      assert.ok(await sinceShown(page) < 250, 'the second tap came too late to test the guard');

      // 300 ms after a screen showed, however few frames the phone drew meanwhile, a tap acts.
      // The ending screen's back to the menu, its start, the story's first answer.
      const { since, nothing } = await tapsInPage(page, ['back', 'start', 'button1'], g.kTapAgainMs);
      assert.equal(nothing, undefined, `the tap on ${nothing} ${since[since.length - 1]} ms after its screen showed did nothing`);
      // The page's own timers slip by a busy frame or two on a loaded machine; what the
      // bound must keep is that each tap came well inside the 1,050 ms that a guard of
      // 15 frames would hold at 70 ms a frame.
      since.forEach((ms) => assert.ok(ms < g.kTapAgainMs + 300, `a tap came only ${ms} ms after its screen showed`));
      assert.deepEqual(problems, []);
      await context.close();
    });
}

// The game's frame number over a second of the page's time, and when the rate prompt came.
async function paced(hz) {
  const context = await g.phone(browser, server);
  // An ending found, the prompt never shown: it comes 30 frames after the menu's entry.
  await context.addInitScript((files) => { window.TAMBRIK_RECORDS = files; }, records('[1]\n4=1\n'));
  await context.addInitScript(framesAt, hz);
  const page = await context.newPage();
  const problems = g.watch(page);
  await page.goto(server.url + '/');
  // The card of the prompt, as the page's mirror shows it to a screen reader.
  const prompt = await page.evaluate(() => new Promise((done) => {
    const check = () => {
      const live = document.getElementById('mirror-text');
      if (window.tambrik.firstFrame !== null && live && live.lastChild.textContent) {
        done(performance.now() - window.tambrik.firstFrame);
      } else {
        setTimeout(check, 5);
      }
    };
    check();
  }));
  // The prompt dismissed; the story's first screen, whose backdrop moves, keeps the page busy.
  const back = await g.pagePoint(page, { x: 360, y: 640 });
  await page.touchscreen.tap(back.x, back.y);
  await g.screen(page, 'menu');
  await g.tap(page, 'start');
  const rate = await page.evaluate(() => new Promise((done) => {
    const first = { at: performance.now(), frame: window.tambrik.dump().frame };
    setTimeout(() => {
      const now = { at: performance.now(), frame: window.tambrik.dump().frame };
      done(1000 * (now.frame - first.frame) / (now.at - first.at));
    }, 1500);
  }));
  assert.deepEqual(problems, []);
  await context.close();
  return { prompt, rate };
}

test('at 120 and at 30 browser frames a second the game ticks 60 times a second', async () => {
  for (const hz of [120, 30]) {
    const { prompt, rate } = await paced(hz);
    assert.ok(rate > 54 && rate < 66, `at ${hz} Hz the game ran ${rate.toFixed(1)} frames a second`);
    // 30 frames are half a second: the page's first frames may come a little late.
    assert.ok(prompt > 420 && prompt < 800, `at ${hz} Hz the rate prompt came ${prompt.toFixed(0)} ms in`);
  }
});

// The browser frames the page asks for over half a second, and the frames it draws then,
// counted in the page itself (the test driver's own waits ask for frames too, and none
// runs meanwhile).
const framesAskedFor = (page) => page.evaluate(() => new Promise((done) => {
  setTimeout(() => {
    const from = { asked: window.tambrikFramesAsked, drawn: window.tambrik.renderedFrames() };
    setTimeout(() => done({ asked: window.tambrikFramesAsked - from.asked,
                            drawn: window.tambrik.renderedFrames() - from.drawn }), 500);
  }, 100);
}));

test('at 120 Hz a still screen asks for no browser frames, and a moving one for one at each change', async () => {
  const context = await g.phone(browser, server);
  await context.addInitScript((files) => { window.TAMBRIK_RECORDS = files; }, records());
  await context.addInitScript(framesAt, 120);
  await context.addInitScript(() => {
    const ask = window.requestAnimationFrame;
    window.tambrikFramesAsked = 0;
    window.requestAnimationFrame = (callback) => {
      window.tambrikFramesAsked++;
      return ask(callback);
    };
  });
  const page = await context.newPage();
  const problems = g.watch(page);
  await page.goto(server.url + '/');
  await g.firstFrame(page);
  await g.screen(page, 'menu');
  await page.waitForFunction(() => !window.tambrik.keptArt().ahead, null, { timeout: 30000 });
  // Just after a tap has drawn its answer: the menu stands still again at once.
  await g.tap(page, 'language_toggle');
  const still = await framesAskedFor(page);
  assert.ok(still.asked <= 2, `the still menu asked for ${still.asked} browser frames in half a second`);
  // The story's first screen, whose backdrop moves four times a second: each new picture
  // brings the browser's frames back.
  await g.tap(page, 'start');
  await g.screen(page, 'main');
  const moving = await framesAskedFor(page);
  assert.ok(moving.drawn >= 1, 'the story\'s backdrop stood still');
  assert.ok(moving.asked >= moving.drawn, `the story drew ${moving.drawn} frames but asked for ${moving.asked}`);
  assert.deepEqual(problems, []);
  await context.close();
});
