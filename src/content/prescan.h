// What the loader does to a content file's bytes before the TOML parser sees them: malformed
// UTF-8 is replaced (and remembered) so the parse goes on and the fault can name its key, and
// keys nested deep enough to exhaust the parser's stack are refused.
// Bytes in, bytes out: no TOML library, no files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tambrik::content {

// Our files nest two or three levels; the parser recurses once per level.
inline constexpr int kMaxKeyDepth = 64;
// Positions kept for malformed bytes; beyond it they are only counted.
inline constexpr std::size_t kMaxInvalidPositions = 100;

// 1-based; columns count code points, as the TOML parser's positions do.
struct SourcePosition {
  std::uint32_t line = 1;
  std::uint32_t column = 1;
  friend auto operator<=>(const SourcePosition&, const SourcePosition&) = default;
};

struct Prescan {
  std::string text;                            // the bytes, each malformed byte turned into U+FFFD
  std::vector<SourcePosition> invalid;         // where the malformed bytes were, in order
  std::size_t invalid_count = 0;               // all of them, also those beyond kMaxInvalidPositions
  std::optional<std::uint32_t> too_deep_line;  // a key nested deeper than kMaxKeyDepth starts here
};

Prescan prescan(std::string_view bytes);

// The line of the first key, table header or inline value nested deeper than `max_depth`
// levels, by a lexical reading of TOML that never recurses; nothing when all are shallower.
std::optional<std::uint32_t> too_deep_line(std::string_view text, int max_depth);

}  // namespace tambrik::content
