// Letter case of the first or last character of a UTF-8 text, for Latin and Cyrillic only:
// enough to check and build the quest's Russian phrases. Standard library only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tambrik::quest::letters {

// The code point starting at byte `at`, and its length in bytes; nothing when malformed.
struct Decoded {
  char32_t code;
  std::size_t length;
};
std::optional<Decoded> decode(std::string_view text, std::size_t at);

// The code point that ends `text`, or nothing when `text` is empty or ends malformed.
std::optional<char32_t> last_code(std::string_view text);

bool is_upper(char32_t c);
bool is_lower(char32_t c);
inline bool is_letter(char32_t c) { return is_upper(c) || is_lower(c); }

// The lower-case form of an upper-case letter; any other code point unchanged.
char32_t to_lower(char32_t c);

void append_utf8(std::string& out, char32_t c);

}  // namespace tambrik::quest::letters
