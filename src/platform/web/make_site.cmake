# Writes the web build's site into SITE: the page (index.html), the service worker
# (sw.js), the manifest and icons, and every other file named by a hash of its content,
# so that a browser's cache or the service worker never mixes two builds.
#   cmake -DBUILD=<web build tree> -DPAGE=<page sources> -DICON=<icon.svg> -DSITE=<out>
#         [-DPROGRAM=<folder of tambrik.wasm and tambrik.deferred.wasm>] [-DPROFILING=ON] -P make_site.cmake
# PROGRAM: the program split in two (split_program.js), or whole; BUILD's as linked by default.
# PROFILING: a site only to be played while the program is split: its scripts are neither
# minified nor precompressed.
cmake_minimum_required(VERSION 3.25)
if(NOT PROGRAM)
  set(PROGRAM "${BUILD}")
endif()

file(REMOVE_RECURSE "${SITE}")
file(MAKE_DIRECTORY "${SITE}/icons")

# What the service worker keeps: the files named by their content's hash, and the rest,
# whose names stay from build to build (and the page, which the worker keeps on its own).
set(hashed)
set(plain "manifest.webmanifest" "icons/icon-192.png" "icons/icon-512.png"
  "icons/icon-maskable-512.png")

# Copies `source` to SITE as `name.<hash>.ext`; its address in `out`.
# Minifies the script `source` (minify.js) into BUILD/minified/; its path in `out`.
function(minified source out)
  get_filename_component(name "${source}" NAME)
  file(MAKE_DIRECTORY "${BUILD}/minified")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs
      node "${CMAKE_CURRENT_LIST_DIR}/minify.js" "${source}" "${BUILD}/minified/${name}"
    COMMAND_ERROR_IS_FATAL ANY)
  set(${out} "${BUILD}/minified/${name}" PARENT_SCOPE)
endfunction()

function(versioned source out)
  file(SHA256 "${source}" hash)
  string(SUBSTRING "${hash}" 0 12 short)
  get_filename_component(name "${source}" NAME_WLE)
  get_filename_component(ext "${source}" LAST_EXT)
  set(url "${name}.${short}${ext}")
  file(COPY_FILE "${source}" "${SITE}/${url}")
  set(${out} "${url}" PARENT_SCOPE)
  list(APPEND hashed "${url}")
  set(hashed "${hashed}" PARENT_SCOPE)
endfunction()

# What the page downloads, with the sizes its progress bar counts: those before the first
# frame, asked for once the loading screen has painted, and the second data package and its
# loader after that frame ("later").
set(files_json "{}")
set(downloads tambrik.wasm:WASM:0 tambrik.data:DATA:0 tambrik.js:GLUE:0 tambrik-data.js:DATA_JS:0
              tambrik-rest.data:REST:1 tambrik-rest-data.js:REST_JS:1)
if(EXISTS "${PROGRAM}/tambrik.deferred.wasm")
  list(APPEND downloads tambrik.deferred.wasm:DEFERRED:1)
endif()
foreach(entry IN LISTS downloads)
  string(REPLACE ":" ";" entry "${entry}")
  list(GET entry 0 file)
  list(GET entry 1 variable)
  list(GET entry 2 later)
  set(from "${BUILD}/${file}")
  if(file MATCHES "\\.wasm$")
    set(from "${PROGRAM}/${file}")
  elseif(file STREQUAL "tambrik.js" AND NOT PROFILING)
    minified("${from}" from)
  endif()
  versioned("${from}" ${variable}_URL)
  file(SIZE "${from}" size)
  if(later)
    set(later true)
  else()
    set(later false)
  endif()
  string(JSON files_json SET "${files_json}" "${file}"
    "{\"url\":\"${${variable}_URL}\",\"size\":${size},\"later\":${later}}")
endforeach()
# The page's own script inline too: it asks for the downloads once the loading screen has
# painted, which a script file of its own would put off by a round trip.
set(shell "${PAGE}/shell.js")
if(NOT PROFILING)
  minified("${shell}" shell)
endif()
file(READ "${shell}" SHELL_JS)
# The loading screen's icon inline: it shows with the page's first paint, before any download.
file(READ "${ICON}" ICON_SVG)
string(REGEX REPLACE "^<\\?xml[^>]*>[ \t\r\n]*" "" ICON_SVG "${ICON_SVG}")
string(REPLACE "<svg " "<svg aria-hidden=\"true\" focusable=\"false\" " ICON_SVG "${ICON_SVG}")
set(FILES_JSON "${files_json}")
configure_file("${PAGE}/index.html" "${SITE}/index.html" @ONLY)

file(COPY_FILE "${PAGE}/manifest.webmanifest" "${SITE}/manifest.webmanifest")
foreach(icon icon-192.png icon-512.png icon-maskable-512.png)
  file(COPY_FILE "${BUILD}/icons/${icon}" "${SITE}/icons/${icon}")
endforeach()

# The service worker's version: the page, which names every versioned file, and the icons.
file(READ "${SITE}/index.html" page)
file(SHA256 "${BUILD}/icons/icon-512.png" icons_hash)
string(SHA256 version "${page}${icons_hash}")
string(SUBSTRING "${version}" 0 12 VERSION)
function(json_list out)
  set(items ${ARGN})
  list(TRANSFORM items PREPEND "\"")
  list(TRANSFORM items APPEND "\"")
  list(JOIN items ", " joined)
  set(${out} "[${joined}]" PARENT_SCOPE)
endfunction()
json_list(HASHED_JSON ${hashed})
json_list(PLAIN_JSON ${plain})
configure_file("${PAGE}/sw.js" "${SITE}/sw.js" @ONLY)

# Every file precompressed beside it, and first-frame.json: what the page fetches before
# the game's first frame.
if(PROFILING)
  return()
endif()
execute_process(COMMAND node "${CMAKE_CURRENT_LIST_DIR}/precompress.js" "${SITE}" index.html
    "${GLUE_URL}" "${WASM_URL}" "${DATA_JS_URL}" "${DATA_URL}"
  COMMAND_ERROR_IS_FATAL ANY)
