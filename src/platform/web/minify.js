// Minifies a script of the site with Debian's terser: the glue and the page's own script
// come down before the first frame, and minified they are a sixth smaller over the wire
// (the data packages' loaders are small, and kept as emscripten writes them). Names at the top of a script are kept (the scripts of the
// page find each other by them: Module, the loaders' functions), and so are properties.
// Without terser the script is copied as it is.
//   node minify.js IN OUT
'use strict';
const fs = require('node:fs');

const [input, output] = process.argv.slice(2);
const source = fs.readFileSync(input, 'utf8');
let terser = null;
try {
  terser = require('terser');
} catch (e) {
  console.warn(`minify.js: no terser (Debian's node-terser): ${input} is left as it is`);
}
(terser ? terser.minify(source, { compress: { passes: 2 }, mangle: true, toplevel: false,
                                  format: { comments: false } })
  : Promise.resolve({ code: source }))
  .then((result) => fs.writeFileSync(output, result.code))
  .catch((error) => {
    console.error(`minify.js: ${input}: ${error.message}`);
    process.exit(1);
  });
