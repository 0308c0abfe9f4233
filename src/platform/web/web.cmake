# The browser build: emscripten's toolchain (emcmake), with SDL2, FreeType, SDL2_ttf and
# SDL2_image as scripts/web builds them for the web into TAMBRIK_WEB_PREFIX.
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "TAMBRIK_WEB needs emscripten's toolchain: build it with scripts/web")
endif()
set(TAMBRIK_WEB_PREFIX "" CACHE PATH "The web libraries, as scripts/web installs them")
if(NOT EXISTS "${TAMBRIK_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "No web libraries in TAMBRIK_WEB_PREFIX='${TAMBRIK_WEB_PREFIX}': build with scripts/web")
endif()
# Tests, benchmarks and writers' tools run natively only.
set(TAMBRIK_TESTS OFF CACHE BOOL "" FORCE)
set(TAMBRIK_BENCH OFF CACHE BOOL "" FORCE)
set(TAMBRIK_FUZZ OFF CACHE BOOL "" FORCE)

# The packages' own config files, found where emscripten's sysroot would hide them.
set(SDL2_DIR "${TAMBRIK_WEB_PREFIX}/lib/cmake/SDL2" CACHE PATH "" FORCE)
set(SDL2_ttf_DIR "${CMAKE_CURRENT_LIST_DIR}/cmake" CACHE PATH "" FORCE)
set(SDL2_image_DIR "${CMAKE_CURRENT_LIST_DIR}/cmake" CACHE PATH "" FORCE)

# toml++ header-only, from its headers alone (never the host's include folder: it would
# bring glibc's headers into the wasm build).
add_library(tambrik_web_tomlpp INTERFACE)
target_include_directories(tambrik_web_tomlpp SYSTEM INTERFACE "${TAMBRIK_WEB_PREFIX}/include")
# Without exceptions: the parser hands its faults back (toml::parse_result) instead of
# throwing them, and no code of the program pays for catching.
target_compile_definitions(tambrik_web_tomlpp INTERFACE TOML_HEADER_ONLY=1 TOML_EXCEPTIONS=0)
add_library(PkgConfig::TOMLPP ALIAS tambrik_web_tomlpp)

# What the older libc++ of emscripten lacks and the sources use (see the header).
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:-include>"
  "$<$<COMPILE_LANGUAGE:CXX>:${CMAKE_CURRENT_LIST_DIR}/compat/libcxx_compat.h>")

# No exceptions are caught in the page (emscripten's default; toml++ reports a broken file
# without them, above): catching would cost every call that may throw a wrapper through
# the JS glue.

# emscripten's linker runs node tools that find Debian's node modules only through NODE_PATH.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

# A phone downloads the program before it can start: the game's own code is built for size
# and optimised across its sources at link time (emscripten then runs Debian's binaryen,
# wasm-opt, on the whole at the same level). The native build keeps its own flags.
add_compile_options(-Oz -flto)
add_link_options(-Oz -flto)
