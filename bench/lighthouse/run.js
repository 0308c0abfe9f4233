// Lighthouse 12 with its mobile preset (a phone on slow 4G with a CPU four times slower,
// simulated) on Debian's Chromium against a URL: the median of `runs` runs of each of the
// four scores, and of the figures behind the performance score. Run by bench/web_bench.js
// once scripts/bench has installed this folder's pinned Lighthouse.
'use strict';
const { execFile } = require('node:child_process');
const { promisify } = require('node:util');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const kCli = path.join(__dirname, 'node_modules', '.bin', 'lighthouse');
const kFigures = ['first-contentful-paint', 'largest-contentful-paint', 'total-blocking-time', 'interactive',
  'speed-index', 'mainthread-work-breakdown'];
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const installed = () => fs.existsSync(kCli);

// Asynchronous: the site may be served by this very process.
async function lighthouse(url, chromium, runs = 3) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tambrik-lighthouse-'));
  const flags = ['--headless=new', '--enable-unsafe-swiftshader'];
  if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
  const reports = [];
  try {
    for (let i = 0; i < runs; i++) {
      const out = path.join(work, `${i}.json`);
      await promisify(execFile)(kCli, [url, '--quiet', '--output=json', `--output-path=${out}`,
        `--chrome-flags=${flags.join(' ')}`], { env: { ...process.env, CHROME_PATH: chromium } });
      reports.push(JSON.parse(fs.readFileSync(out, 'utf8')));
    }
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
  const scores = {};
  for (const name of Object.keys(reports[0].categories)) {
    scores[name] = median(reports.map((r) => Math.round(100 * r.categories[name].score)));
  }
  const figures = {};
  for (const name of kFigures) figures[name] = median(reports.map((r) => r.audits[name].numericValue));
  // What keeps a score from 100: each failed audit of it, with the share of the runs that failed it.
  const failed = {};
  for (const r of reports) {
    for (const [name, category] of Object.entries(r.categories)) {
      if (name === 'performance') continue;
      for (const ref of category.auditRefs) {
        const audit = r.audits[ref.id];
        if (ref.weight > 0 && audit.score !== null && audit.score < 1) failed[audit.title] = (failed[audit.title] || 0) + 1;
      }
    }
  }
  return { scores, figures, failed, runs };
}

module.exports = { installed, lighthouse };
