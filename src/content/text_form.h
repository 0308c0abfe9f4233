// The form every shown text must have: valid UTF-8, one paragraph, no control characters,
// a sane size. Pure functions on bytes, shared by the loader, its tests and the fuzz target;
// they know nothing of TOML or of the story.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tambrik::content {

// Longer than any text the game can show by far; beyond it a value is refused unread.
inline constexpr std::size_t kMaxTextBytes = 4096;

// What is wrong with the form of one text, as a fault message, or nothing when it is sound:
// too many bytes, malformed UTF-8, a line break or another control character, the
// replacement character (the trace of a text saved in the wrong encoding).
std::optional<std::string> text_form_fault(std::string_view s);

// `s` without the spaces at either end; a text of spaces only counts as empty.
std::string_view trim_spaces(std::string_view s);

// `s` made safe to print in a fault line: controls escaped as U+XXXX, malformed bytes as
// \xHH, cut to `max_bytes` with an ellipsis.
std::string printable(std::string_view s, std::size_t max_bytes = 64);

}  // namespace tambrik::content
