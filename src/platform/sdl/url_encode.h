// Percent-encoding of a link for the system's link opener, which needs a valid
// address while the game builds its links with blanks, quotes and Cyrillic as they
// read. Standard library only.
#pragma once

#include <string>
#include <string_view>

namespace tambrik::platform::sdl {

// `url` with every byte of each query value (after a pair's first '=' in the part after
// the first '?', up to the next '&') that is not A-Z a-z 0-9 - . _ ~ written as %XX
// (UTF-8 bytes, upper-case hex). Elsewhere (scheme, host, path, keys) only the bytes that
// no address may hold raw (controls, blanks, non-ASCII, " < > \ ^ ` { | }) are encoded,
// so a link the game built well passes unchanged there.
std::string encode_query_values(std::string_view url);

}  // namespace tambrik::platform::sdl
