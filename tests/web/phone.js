// The browser tests' phone: Debian's Chromium through playwright-core, emulating a
// 393 x 851 phone at device scale 2.75 with touch, and what a test does with the game in
// it: wait for its first frame, read its state (the automation's dump), tap its objects
// by touch where they are drawn.
'use strict';
const { execFileSync } = require('node:child_process');
const path = require('node:path');
const { chromium } = require('playwright-core');

const kRoot = path.resolve(__dirname, '..', '..');
const kSite = process.env.TAMBRIK_SITE || path.join(kRoot, 'build', 'web', 'site');
const kLogical = { width: 720, height: 1280 };
const kPhone = { viewport: { width: 393, height: 851 }, deviceScaleFactor: 2.75, isMobile: true, hasTouch: true };

// The system's Chromium, found on PATH.
function chromiumPath() {
  if (process.env.TAMBRIK_CHROMIUM) return process.env.TAMBRIK_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch (e) { /* the next name */ }
  }
  throw new Error('no chromium on PATH: install Debian\'s chromium package');
}

function launch() {
  const args = ['--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required',
                '--disable-background-networking', '--no-first-run'];
  // Chromium's sandbox refuses to start as root (CI); as anyone else it stays on.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return chromium.launch({ executablePath: chromiumPath(), headless: true, args });
}

// A fresh phone: its own IndexedDB, caches and service workers. Requests that leave the
// test server (the game's links) are answered here, so nothing reaches the network.
// Answering them turns the browser's HTTP cache off; `{ httpCache: true }` keeps it, and
// leaves requests elsewhere to fail.
async function phone(browser, server, { httpCache = false } = {}) {
  const context = await browser.newContext(kPhone);
  if (httpCache) return context;
  await context.route((url) => !url.href.startsWith(server.url), (route) =>
    route.fulfill({ status: 200, contentType: 'text/plain', body: 'elsewhere' }));
  return context;
}

// Watches a page for what must not happen: errors on its console, uncaught exceptions.
function watch(page) {
  const problems = [];
  page.on('console', (m) => { if (m.type() === 'error') problems.push('console: ' + m.text()); });
  page.on('pageerror', (e) => problems.push('page error: ' + e.message));
  return problems;
}

async function firstFrame(page) {
  await page.waitForFunction(() => window.tambrik && window.tambrik.firstFrame !== null, null,
                             { timeout: 30000 });
}

// Opens the game at `url` and waits for its first presented frame.
async function open(context, url) {
  const page = await context.newPage();
  const problems = watch(page);
  await page.goto(url);
  await firstFrame(page);
  return { page, problems };
}

const dump = (page) => page.evaluate(() => window.tambrik.dump());

// Waits for `count` frames of the browser, each of which runs one of the game's (but for
// while a message holds the game).
async function frames(page, count) {
  await page.evaluate((n) => new Promise((done) => {
    let left = n;
    const next = () => (--left <= 0 ? done() : requestAnimationFrame(next));
    requestAnimationFrame(next);
  }), count);
}

// Waits for the screen `name`, and then for as long as a player takes to tap on it.
async function screen(page, name) {
  await shown(page, name);
  await tapAgainLater(page);
}

// Waits for the screen `name` to be shown; window.tambrikTest.shownAt is then the page's
// time (performance.now) when the test saw it, at most a frame after the game showed it.
async function shown(page, name) {
  await page.waitForFunction((want) => {
    const d = window.tambrik.dump();
    if (!d || d.screen !== want) return false;
    window.tambrikTest = Object.assign(window.tambrikTest || {}, { shownAt: performance.now() });
    return true;
  }, name, { timeout: 30000 }).catch(async () => {
    throw new Error(`screen "${name}" never came; on "${(await dump(page)).screen}"`);
  });
}

// The game ignores a press within 250 ms of a new screen's first frame (so that a double
// tap never acts on the next screen): a player's next tap comes later than that.
const kTapAgainMs = 300;
async function tapAgainLater(page) {
  await page.evaluate((ms) => new Promise((done) => setTimeout(done, ms)), kTapAgainMs);
}

// The page point (CSS pixels) of a logical point: the canvas fills the viewport and the
// game letterboxes its 720 x 1280 screen inside, centred.
async function pagePoint(page, at) {
  const box = await page.locator('#canvas').boundingBox();
  const scale = Math.min(box.width / kLogical.width, box.height / kLogical.height);
  return {
    x: box.x + (box.width - kLogical.width * scale) / 2 + at.x * scale,
    y: box.y + (box.height - kLogical.height * scale) / 2 + at.y * scale,
  };
}

// One touch at a logical point, then two frames for the game to act on it, and where it
// switched the screen, the frames a player takes to tap again.
async function tapAt(page, at) {
  const before = (await dump(page)).screen;
  const p = await pagePoint(page, at);
  await page.touchscreen.tap(p.x, p.y);
  await frames(page, 2);
  const after = (await dump(page)).screen;
  if (after !== before) await screen(page, after);
}

// The logical centre of the named object of the current screen.
async function centre(page, name) {
  const d = await dump(page);
  const object = d.objects.find((o) => o.name === name);
  if (!object) throw new Error(`no "${name}" on the screen "${d.screen}"`);
  const [left, top, right, bottom] = object.area;
  return { x: (left + right) / 2, y: (top + bottom) / 2 };
}

// One touch at the centre of the named object of the current screen.
async function tap(page, name) {
  await tapAt(page, await centre(page, name));
}

// One test file's site and browser: the built site served at / (and `extra`, {prefix:
// folder}, beside it) and Chromium launched before its first test, both closed after its
// last. `ready(browser, server)` is told them.
function suite(extra, ready) {
  const { before, after } = require('node:test');
  const assert = require('node:assert/strict');
  const fs = require('node:fs');
  const { serve } = require('./server');
  let browser;
  let server;
  before(async () => {
    assert.ok(fs.existsSync(path.join(kSite, 'index.html')), `no site in ${kSite}: run scripts/web first`);
    server = await serve({ '/': kSite, ...extra });
    browser = await launch();
    ready(browser, server);
  });
  after(async () => {
    if (browser) await browser.close();
    if (server) await server.close();
  });
}

module.exports = {
  kRoot, kSite, kPhone, chromiumPath, launch, suite, phone, watch, open, firstFrame, dump, frames, screen, shown,
  tapAgainLater, kTapAgainMs, pagePoint, centre, tap, tapAt,
};
