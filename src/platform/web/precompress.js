// Writes each file of the site precompressed beside it, as hosts serve it without
// compressing on every request: name.br (brotli at its best) and name.gz (gzip -9), each
// only where it is smaller than the file. Also writes first-frame.json: the files the page
// needs before the game's first frame, with their sizes raw, gzip and brotli.
//   node precompress.js SITE FILE...   (FILEs: the first frame's, relative to SITE)
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');

const [site, ...firstFrame] = process.argv.slice(2);
const sizes = {};
for (const name of fs.readdirSync(site, { recursive: true }).sort()) {
  const file = path.join(site, name);
  if (!fs.statSync(file).isFile() || /\.(br|gz)$/.test(name)) continue;
  const body = fs.readFileSync(file);
  const br = zlib.brotliCompressSync(body, {
    params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: body.length },
  });
  const gz = zlib.gzipSync(body, { level: 9 });
  if (br.length < body.length) fs.writeFileSync(file + '.br', br);
  if (gz.length < body.length) fs.writeFileSync(file + '.gz', gz);
  sizes[name.split(path.sep).join('/')] = { raw: body.length, gzip: Math.min(gz.length, body.length),
                                           br: Math.min(br.length, body.length) };
}
const files = firstFrame.map((name) => {
  if (!sizes[name]) throw new Error(`first-frame file ${name} is not in ${site}`);
  return { name, ...sizes[name] };
});
const total = (kind) => files.reduce((sum, f) => sum + f[kind], 0);
fs.writeFileSync(path.join(site, 'first-frame.json'), JSON.stringify({
  files, raw: total('raw'), gzip: total('gzip'), br: total('br'),
}, null, 1) + '\n');
