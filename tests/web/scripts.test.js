// The end-to-end cases' scripts (tests/e2e/cases) run in the page and by the native
// build, from the same records: the same JSON lines (every draw of every dump), the same
// errors and exit status, and the same record files after.
'use strict';
const { test, before } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const g = require('./phone');

const kCases = path.join(g.kRoot, 'tests', 'e2e', 'cases');
const kNative = process.env.TAMBRIK_NATIVE || path.join(g.kRoot, 'build', 'dev', 'tambrik');
const kRecords = ['game', 'endings.ini'];

// Each case's first script with what the page can be given of its options (--seed only),
// and the records it starts from.
function cases() {
  return fs.readdirSync(kCases).sort().flatMap((name) => {
    const folder = path.join(kCases, name);
    const args = fs.existsSync(path.join(folder, 'args'))
      ? fs.readFileSync(path.join(folder, 'args'), 'utf8').trim().split(/\s+/) : [];
    if (args.length > 0 && !(args.length === 2 && args[0] === '--seed' && /^\d+$/.test(args[1]))) return [];
    const storage = path.join(folder, 'storage');
    const records = {};
    if (fs.existsSync(storage)) {
      for (const file of fs.readdirSync(storage)) records[file] = fs.readFileSync(path.join(storage, file), 'utf8');
    }
    // Both runs draw the same random numbers only from the same seed.
    const seed = args[1] || '1';
    return [{ name, args: ['--seed', seed], seed, records }];
  });
}

function lines(text) {
  return text.split('\n').filter((l) => l !== '');
}

function runNative(c) {
  const storage = fs.mkdtempSync(path.join(os.tmpdir(), 'tambrik-web-native-'));
  try {
    for (const [file, text] of Object.entries(c.records)) fs.writeFileSync(path.join(storage, file), text);
    let out = '';
    let err = '';
    let status = 0;
    try {
      out = execFileSync(kNative, ['--headless', '--storage', storage, '--script',
                                   path.join(kCases, c.name, 'script'), ...c.args],
                         { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
    } catch (e) {
      ({ stdout: out, stderr: err, status } = e);
    }
    const records = {};
    for (const file of kRecords) {
      const at = path.join(storage, file);
      records[file] = fs.existsSync(at) ? fs.readFileSync(at, 'utf8') : null;
    }
    return { lines: lines(out), errors: lines(err), status, records };
  } finally {
    fs.rmSync(storage, { recursive: true, force: true });
  }
}

async function runPage(browser, server, c) {
  const context = await g.phone(browser, server);
  try {
    await context.addInitScript((records) => { window.TAMBRIK_RECORDS = records; }, c.records);
    const page = await context.newPage();
    const problems = g.watch(page);
    const query = `?nosw&seed=${c.seed}&script=/cases/${c.name}/script`;
    await page.goto(server.url + '/' + query);
    await page.waitForFunction(() => window.tambrik && window.tambrik.status !== null, null, { timeout: 60000 });
    const run = await page.evaluate((names) => ({
      lines: window.tambrik.lines,
      errors: window.tambrik.errors,
      status: window.tambrik.status,
      records: Object.fromEntries(names.map((n) => [n, window.tambrik.record(n)])),
    }), kRecords);
    // What the script itself says on standard error is compared, not counted as a fault.
    run.problems = problems.filter((p) => !run.errors.some((e) => p.includes(e)));
    return run;
  } finally {
    await context.close();
  }
}

let browser;
let server;
before(() => assert.ok(fs.existsSync(kNative), `no native build at ${kNative}: build the dev preset first`));
g.suite({ '/cases/': kCases }, (b, s) => {
  browser = b;
  server = s;
});

for (const c of cases()) {
  test(`the script of ${c.name} does in the page what it does natively`, async () => {
    const native = runNative(c);
    const page = await runPage(browser, server, c);
    const at = page.lines.findIndex((line, i) => line !== native.lines[i]);
    assert.ok(at < 0 && page.lines.length === native.lines.length,
              `line ${at + 1} differs:\n  page:   ${(page.lines[at] || '(none)').slice(0, 400)}\n` +
              `  native: ${(native.lines[at] || '(none)').slice(0, 400)}`);
    assert.deepEqual(page.errors, native.errors);
    assert.equal(page.status, native.status);
    assert.deepEqual(page.records, native.records);
    assert.deepEqual(page.problems, []);
  });
}

// A content file broken in the page's data package: the page's build reads its content
// without exceptions, and must name the fault as the native game does.
test('a broken content file is told in the page as natively', async () => {
  const broken = '[[[ broken';
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'tambrik-web-broken-'));
  let native;
  try {
    fs.cpSync(path.join(g.kRoot, 'content'), path.join(data, 'content'), { recursive: true });
    fs.symlinkSync(path.join(g.kRoot, 'assets'), path.join(data, 'assets'));
    const ui = path.join(data, 'content', 'ru', 'ui.toml');
    const text = fs.readFileSync(ui);
    text.write(broken, 0);
    fs.writeFileSync(ui, text);
    try {
      execFileSync(kNative, ['--headless', '--storage', path.join(data, 'storage')],
                   { env: { ...process.env, TAMBRIK_DATA_DIR: data }, encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
      assert.fail('the native game started on a broken content file');
    } catch (e) {
      native = lines(e.stderr || '');
    }
  } finally {
    fs.rmSync(data, { recursive: true, force: true });
  }
  assert.ok(native.some((l) => l.includes('ui.toml: syntax error')), native.join('\n'));

  // The same bytes over the file's place in the page's data package.
  const site = fs.readdirSync(g.kSite);
  const loader = fs.readFileSync(path.join(g.kSite, site.find((f) => /^tambrik-data\..*\.js$/.test(f))), 'utf8');
  const [, start] = loader.match(/"filename": "\/tambrik\/content\/ru\/ui\.toml", "start": (\d+)/);
  const packageName = site.find((f) => /^tambrik\..*\.data$/.test(f));
  const bytes = fs.readFileSync(path.join(g.kSite, packageName));
  bytes.write(broken, Number(start));
  const context = await g.phone(browser, server);
  try {
    await context.route((url) => url.pathname === '/' + packageName,
                        (route) => route.fulfill({ body: bytes, contentType: 'application/octet-stream' }));
    const page = await context.newPage();
    await page.goto(server.url + '/?nosw');
    await page.waitForFunction(() => window.tambrik && window.tambrik.errors.length > 0, null, { timeout: 60000 });
    assert.deepEqual(await page.evaluate(() => window.tambrik.errors), native);
  } finally {
    await context.close();
  }
});
