/*
 * Walks the arguments once from left to right, filling the options as it goes. The first fault
 * sets `error` and returns at once, leaving whatever was read before it in place. A repeated
 * option that takes a value keeps its last one.
 */
#include "app/options.h"

#include <charconv>

namespace tambrik::app {

ParsedOptions parse_options(const std::vector<std::string>& args) {
  ParsedOptions out;
  Options& o = out.options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](const char* what) -> const std::string* {
      // A lone "-" passes, so `--script -` works, but in `--seed --headless` the next option is
      // not swallowed as the value. An empty argument passes too, hence the separate check for
      // --storage.
      if (i + 1 >= args.size() || (args[i + 1].size() > 1 && args[i + 1].rfind("--", 0) == 0)) {
        out.error = a + " needs " + what;
        return nullptr;
      }
      // Moves the loop's own index, so the value is not parsed again as an option.
      return &args[++i];
    };
    if (a == "--storage") {
      const std::string* v = value("a folder");
      if (!v) return out;
      if (v->empty()) {
        out.error = "--storage needs a folder";
        return out;
      }
      o.storage = *v;
    } else if (a == "--script") {
      const std::string* v = value("a file, or - for standard input");
      if (!v) return out;
      o.script = *v;
    } else if (a == "--seed") {
      const std::string* v = value("a whole number");
      if (!v) return out;
      std::uint64_t n = 0;
      auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
      // from_chars stops at the first character that is no digit without reporting an error: "12x"
      // yields 12 with `end` at the x, so the end must be compared too.
      if (ec != std::errc{} || end != v->data() + v->size() || v->empty()) {
        out.error = "--seed needs a whole number from 0 to 18446744073709551615, not '" + *v + "'";
        return out;
      }
      o.seed = n;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--check-content") {
      o.check_content = true;
    } else if (a == "--pseudo") {
      o.pseudo = true;
    } else if (a == "--speak") {
      o.speak = true;
    } else if (a.rfind("--speak=", 0) == 0) {
      out.error = "--speak takes no value (V switches speech on and off while playing)";
      return out;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else {
      out.error = "unknown option '" + a + "'";
      return out;
    }
  }
  return out;
}

}  // namespace tambrik::app
