// Serves the web build's site as a host should (docs/hosting.md): each file's precompressed
// form (.br, else .gz, beside it) where the browser takes it, with its own Content-Type
// (the program as application/wasm, which the streaming compiler needs), the files named
// by a hash of their content kept a year, and the rest (the page, its manifest and icons,
// the service worker) revalidated every time. scripts/web --serve runs it; the browser
// tests and the bench serve through it too.
//   node site_server.js FOLDER [PORT] [HOST]
'use strict';
const http = require('node:http');
const fs = require('node:fs');
const path = require('node:path');

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.txt': 'text/plain; charset=utf-8',
};
// The site's own names for a file's content: name.<12 hex digits>.ext.
const kHashed = /\.[0-9a-f]{12}\.[a-z]+$/;
const kEncodings = [['br', '.br'], ['gzip', '.gz']];

function cacheControl(file) {
  return kHashed.test(path.basename(file)) ? 'public, max-age=31536000, immutable' : 'no-cache';
}

// The encoding and file to send for `file`, given the request's Accept-Encoding.
function variant(file, accepted) {
  const takes = new Set((accepted || '').split(',').map((e) => e.trim().split(';')[0]));
  for (const [encoding, ext] of kEncodings) {
    if (takes.has(encoding) && fs.existsSync(file + ext)) return { encoding, file: file + ext };
  }
  return { encoding: null, file };
}

// Serves `roots` ({prefix: folder}) on `port` (0: a free one) of `host`; resolves to
// {url, requests, close}. `requests` lists every request in order: {path, status, bytes}
// (bytes of the body as sent, compressed or not).
function serve(roots, port = 0, host = '127.0.0.1') {
  const requests = [];
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    const entry = { path: url.pathname, status: 0, bytes: 0 };
    requests.push(entry);
    const answer = (status, headers, body) => {
      entry.status = status;
      entry.bytes = body ? body.length : 0;
      res.writeHead(status, headers);
      res.end(req.method === 'HEAD' ? undefined : body);
    };
    if (req.method !== 'GET' && req.method !== 'HEAD') return answer(405, { Allow: 'GET, HEAD' });
    const prefix = Object.keys(roots).filter((p) => url.pathname.startsWith(p))
      .sort((a, b) => b.length - a.length)[0];
    if (prefix === undefined) return answer(404, {});
    const root = path.resolve(roots[prefix]);
    let file;
    try {
      file = path.join(root, decodeURIComponent(url.pathname.slice(prefix.length)));
    } catch (e) {
      return answer(400, {});
    }
    if (file !== root && !file.startsWith(root + path.sep)) return answer(403, {});
    if (file.endsWith(path.sep) || file === root) file = path.join(file, 'index.html');
    let stat;
    try {
      stat = fs.statSync(file);
    } catch (e) {
      return answer(404, {});
    }
    if (!stat.isFile()) return answer(404, {});
    const chosen = variant(file, req.headers['accept-encoding']);
    const tag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}${chosen.encoding ? '-' + chosen.encoding : ''}"`;
    const headers = {
      'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': cacheControl(file),
      ETag: tag,
      'Last-Modified': stat.mtime.toUTCString(),
      Vary: 'Accept-Encoding',
      'X-Content-Type-Options': 'nosniff',
    };
    if (chosen.encoding) headers['Content-Encoding'] = chosen.encoding;
    if (req.headers['if-none-match'] === tag) return answer(304, headers);
    fs.readFile(chosen.file, (error, body) => {
      if (error) return answer(404, {});
      answer(200, { ...headers, 'Content-Length': body.length }, body);
    });
  });
  return new Promise((resolve, reject) => {
    server.on('error', reject);
    server.listen(port, host, () => {
      resolve({
        url: `http://${host}:${server.address().port}`,
        requests,
        close: () => new Promise((done) => { server.closeAllConnections(); server.close(done); }),
      });
    });
  });
}

module.exports = { serve, cacheControl };

if (require.main === module) {
  const [folder, port = '8000', host = '127.0.0.1'] = process.argv.slice(2);
  if (!folder || !/^\d+$/.test(port)) {
    console.error('usage: node site_server.js FOLDER [PORT] [HOST]');
    process.exit(2);
  }
  serve({ '/': folder }, Number(port), host).then((s) => console.log(`serving ${folder} on ${s.url}/ (Ctrl-C stops)`))
    .catch((e) => { console.error(`cannot serve on ${host}:${port}: ${e.message}`); process.exit(1); });
}
