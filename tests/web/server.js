// The browser tests' server on 127.0.0.1: the site at /, served as a host serves it
// (src/platform/web/site_server.js: precompressed files, cache headers, revalidation), and
// the end-to-end cases' scripts at /cases/ (for ?script=).
'use strict';
const { serve } = require('../../src/platform/web/site_server');

module.exports = { serve };
