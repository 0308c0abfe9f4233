/*
 * Parses one script line into a Command without keeping anything between calls. parse_command()
 * drops the comment, splits the rest into words, takes the first as the verb and checks the count
 * and range of the others. A bad line comes back as Blank with a reason in `error`, just as an
 * empty line comes back as Blank without one, so `error` has to be looked at first.
 */
#include "platform/automation/script.h"

#include <charconv>
#include <vector>

namespace tambrik::platform::automation {
namespace {

// The error text for `wait` spells this limit out, so the two must change together.
constexpr long kMaxWait = 10'000'000;  // frames; more is a typo, not a plan
constexpr int kMaxCoordinate = 100'000;

// The words are views into `line` and last only as long as its text. A carriage return counts as a
// blank, so scripts with CRLF line ends parse alike.
std::vector<std::string_view> words_of(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// The whole word must be the number: "12x" stops before the x and fails, and "+5" fails because
// from_chars takes no plus sign. `out` may already be changed when an out-of-range value returns
// false.
template <typename T>
bool number(std::string_view word, T& out, T low, T high) {
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
  return ec == std::errc{} && end == word.data() + word.size() && out >= low && out <= high;
}

ParseResult fail(std::string why) { return {Blank{}, std::move(why)}; }

bool point(const std::vector<std::string_view>& w, int& x, int& y) {
  return w.size() == 3 && number(w[1], x, -kMaxCoordinate, kMaxCoordinate) &&
         number(w[2], y, -kMaxCoordinate, kMaxCoordinate);
}

}  // namespace

ParseResult parse_command(std::string_view line) {
  // The cut is made even inside a word, so "tap a#b" taps the object a.
  if (std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
  const std::vector<std::string_view> w = words_of(line);
  if (w.empty()) return {Blank{}, {}};
  const std::string_view verb = w[0];
  int x = 0, y = 0;
  if (verb == "wait") {
    long n = 0;
    if (w.size() != 2 || !number(w[1], n, 0L, kMaxWait))
      return fail("wait needs a frame count from 0 to 10000000");
    return {Wait{n}, {}};
  }
  if (verb == "press" || verb == "release") {
    if (!point(w, x, y)) return fail(std::string(verb) + " needs two whole numbers: X Y");
    return verb == "press" ? ParseResult{Press{x, y}, {}} : ParseResult{Release{x, y}, {}};
  }
  if (verb == "tap") {
    // The word count alone decides: "tap 5" means an object named 5, "tap 5 6" a point.
    if (w.size() == 2) return {TapName{std::string(w[1])}, {}};
    if (!point(w, x, y)) return fail("tap needs X Y or the name of an object");
    return {TapAt{x, y}, {}};
  }
  if (verb == "back" && w.size() == 1) return {Back{}, {}};
  if (verb == "key") {
    const std::optional<engine::Key> key = w.size() == 2 ? engine::key_named(w[1]) : std::nullopt;
    if (!key)
      return fail(
          "key needs one key: Tab, shift+Tab, Up, Down, Left, Right, Return, space, 1, 2, 3, Escape or v");
    return {KeyPress{*key}, {}};
  }
  if (verb == "dump" && w.size() == 1) return {Dump{}, {}};
  if (verb == "quit" && w.size() == 1) return {Quit{}, {}};
  if (verb == "screenshot") {
    if (w.size() != 2) return fail("screenshot needs one file name");
    return {Screenshot{std::string(w[1])}, {}};
  }
  // The bare forms have returned above, so these verbs get here only with extra words.
  if (verb == "back" || verb == "dump" || verb == "quit")
    return fail(std::string(verb) + " takes no arguments");
  return fail("unknown command '" + shown(verb) + "'");
}

std::string shown(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  // The loop variable is unsigned so that bytes from 0x80 up pass through unchanged instead of
  // comparing as negative. The backslash is escaped too, as \x5c, so a typed "\x1b" cannot be
  // taken for a real escape byte.
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7F || c == '\\') {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace tambrik::platform::automation
