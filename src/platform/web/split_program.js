// Splits the web program in two: what the page runs up to its first frames (the first
// part, downloaded before the game starts) and the rest (the deferred part, downloaded
// after the first frame and joined to the first while the player looks at the menu).
//
// Which code is which is measured, not listed: the linker's instrumented program (each
// function notes when it first runs) is played in headless Chromium as a phone on every
// way a page can start (a first visit with no records, the menu in Russian, in English)
// and on the visit after each (the pictures kept), for a few seconds past the first frame;
// every function that ran is in the first part. A function the page calls before the
// deferred part has arrived is still found (page/shell.js loads it at once), only later.
// When Chromium cannot run (or TAMBRIK_WEB_WHOLE is set), the program is left whole, and
// the site still works.
//
//   node split_program.js SITE ORIGINAL OUT_DIR
// SITE: the site made with the instrumented program; ORIGINAL: the program as linked;
// OUT_DIR gets tambrik.wasm (the first part, or the whole program) and, when split,
// tambrik.deferred.wasm.
'use strict';
const { execFileSync, spawn } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');

const [site, original, outDir] = process.argv.slice(2);
const kPhone = ['--window-size=393,851', '--force-device-scale-factor=2.75'];
const kAfterFirstFrame = 3000;  // ms: the deferred part is in well before this on slow 4G
const kScenarioTimeout = 90000;
// The ways a first visit starts: record files as a test presets them (shell.js), none for a
// player's very first. (A player with an ending found, whom the menu asks for a rating,
// comes back to a page the service worker serves, which joins the deferred part first.)
const kScenarios = [
  { name: 'first-visit', records: null },
  { name: 'menu-ru', records: { game: '[data]\nlung=1\n' } },
  { name: 'menu-en', records: { game: '[data]\nlung=2\n' } },
];

// Runs in the page before its own script: presets the records, then, a while after the
// first frame, posts what the program noted and loads the page once more, as the next
// visit, and posts again.
function probe(records) {
  return `<script>(function () {
  ${records === null ? '' : `window.TAMBRIK_RECORDS = ${JSON.stringify(records)};`}
  const visit = sessionStorage.getItem('visit') || 'first';
  function post() {
    const M = window.Module;
    const size = 1 << 20;
    const at = M._malloc(size);
    const length = M.asm.__write_profile(at, size);
    fetch('/profile?visit=' + visit, { method: 'POST', body: M.HEAPU8.slice(at, at + length) })
      .then(function () {
        if (visit === 'again') return fetch('/done', { method: 'POST' });
        sessionStorage.setItem('visit', 'again');
        location.reload();
      });
  }
  (function wait() {
    if (window.tambrik && window.tambrik.firstFrame !== null) setTimeout(post, ${kAfterFirstFrame});
    else setTimeout(wait, 50);
  })();
})();</script>`;
}

const kTypes = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                 '.json': 'application/json', '.webmanifest': 'application/manifest+json',
                 '.png': 'image/png' };

// Serves SITE with the probe in its page; resolves to {url, close, scenario(s, done)}.
function serveSite() {
  let current = null;
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    if (req.method === 'POST') {
      const chunks = [];
      req.on('data', (c) => chunks.push(c));
      req.on('end', () => {
        res.writeHead(204);
        res.end();
        if (!current) return;
        if (url.pathname === '/profile') current.profiles.push(Buffer.concat(chunks));
        if (url.pathname === '/done') current.done();
      });
      return;
    }
    const name = url.pathname === '/' ? 'index.html' : decodeURIComponent(url.pathname.slice(1));
    const file = path.join(site, name);
    if (name.includes('..') || !fs.existsSync(file) || !fs.statSync(file).isFile() || name === 'sw.js') {
      res.writeHead(404);
      res.end();
      return;
    }
    let body = fs.readFileSync(file);
    if (name === 'index.html') body = body.toString().replace('<head>', '<head>' + probe(current.records));
    res.writeHead(200, { 'Content-Type': kTypes[path.extname(name)] || 'application/octet-stream',
                         'Cache-Control': 'no-store' });
    res.end(body);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => { server.closeAllConnections(); server.close(); },
    set: (scenario) => { current = scenario; },
  })));
}

function chromiumPath() {
  for (const name of [process.env.TAMBRIK_CHROMIUM, 'chromium', 'chromium-browser']) {
    if (!name) continue;
    try {
      return execFileSync('sh', ['-c', `command -v "${name}"`], { encoding: 'utf8' }).trim();
    } catch (e) { /* the next name */ }
  }
  return null;
}

// One scenario in a fresh browser of its own; resolves to the profiles it posted.
function play(browser, server, scenario) {
  const profileDir = fs.mkdtempSync(path.join(os.tmpdir(), 'tambrik-split-'));
  const args = ['--headless', '--no-first-run', '--disable-background-networking', '--disable-breakpad',
                '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required',
                `--user-data-dir=${profileDir}`, ...kPhone, `${server.url}?nosw`];
  if (process.getuid && process.getuid() === 0) args.unshift('--no-sandbox');
  return new Promise((resolve, reject) => {
    const running = { records: scenario.records, profiles: [] };
    const child = spawn(browser, args, { stdio: 'ignore' });
    const end = (error) => {
      clearTimeout(timer);
      child.kill();
      child.once('exit', () => leftovers.push(profileDir));
      if (error) reject(error);
      else resolve(running.profiles);
    };
    const timer = setTimeout(() => end(new Error(`${scenario.name}: no profile within ${kScenarioTimeout} ms`)),
                             kScenarioTimeout);
    running.done = () => end(null);
    child.once('error', end);
    server.set(running);
  });
}

// The browsers' profile folders, taken away at the end: a browser's helpers may still write
// their last files as it exits.
const leftovers = [];
async function takeAwayLeftovers() {
  await new Promise((done) => setTimeout(done, 300));
  for (const dir of leftovers) {
    try {
      fs.rmSync(dir, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
    } catch (e) {
      console.warn(`split_program: ${dir} is left behind: ${e.message}`);
    }
  }
}

function leaveWhole(why) {
  console.warn(`split_program: the program is left whole (${why})`);
  fs.copyFileSync(original, path.join(outDir, 'tambrik.wasm'));
}

async function main() {
  fs.mkdirSync(outDir, { recursive: true });
  fs.rmSync(path.join(outDir, 'tambrik.deferred.wasm'), { force: true });
  // Whole, for a profile of the page with the program's names (linked with --profiling-funcs).
  if (process.env.TAMBRIK_WEB_WHOLE) return leaveWhole('TAMBRIK_WEB_WHOLE is set');
  const browser = chromiumPath();
  if (!browser) return leaveWhole('no chromium on PATH');
  const server = await serveSite();
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tambrik-profiles-'));
  try {
    const files = [];
    for (const scenario of kScenarios) {
      const profiles = await play(browser, server, scenario);
      profiles.forEach((bytes, i) => {
        const file = path.join(work, `${scenario.name}-${i}.prof`);
        fs.writeFileSync(file, bytes);
        files.push(file);
      });
    }
    const merged = path.join(work, 'merged.prof');
    execFileSync('wasm-split', ['--merge-profiles', ...files, '-o', merged]);
    execFileSync('wasm-split', ['--enable-mutable-globals', '--export-prefix=%', '--quiet', original,
                                '-o1', path.join(outDir, 'tambrik.wasm'),
                                '-o2', path.join(outDir, 'tambrik.deferred.wasm'), `--profile=${merged}`]);
    const size = (f) => fs.statSync(path.join(outDir, f)).size;
    console.log(`split_program: first part ${size('tambrik.wasm')} bytes, deferred part ` +
                `${size('tambrik.deferred.wasm')} (${files.length} profiles)`);
  } catch (error) {
    leaveWhole(error.message);
  } finally {
    server.close();
    fs.rmSync(work, { recursive: true, force: true });
    await takeAwayLeftovers();
  }
}

main().catch((error) => {
  console.error(`split_program: ${error.stack || error}`);
  process.exit(1);
});
