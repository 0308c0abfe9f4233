/*
 * Writes the shared values into a string by hand, key by key in a fixed order, with text values
 * going through json_string.
 */
#include "app/state_json.h"

#include <sstream>
#include <variant>

#include "platform/automation/json.h"

namespace tambrik::app {

std::string state_json(const state::Game& g) {
  using platform::automation::json_string;
  std::ostringstream o;
  o << "{\"level\":";
  // A number while the variant holds an int, otherwise a string.
  if (const int* stage = std::get_if<int>(&g.level)) {
    o << *stage;
  } else {
    o << json_string(g.node());
  }
  o << ",\"rus\":" << g.rus << ",\"end1\":" << g.end1;
  // Numbering starts at 1, so slot 0 is never written.
  for (int n = 1; n <= state::kEndingCount; ++n) o << ",\"ending" << n << "\":" << g.ending[n];
  for (int n = 1; n <= state::kEndingCount; ++n) o << ",\"ending" << n << "n\":" << g.ending_new[n];
  o << ",\"iup\":" << g.iup << ",\"idown\":" << g.idown;
  for (int i = 1; i <= 10; ++i) o << ",\"s" << i << "\":" << json_string(g.s[i]);
  o << ",\"opa\":" << json_string(g.opa) << '}';
  return o.str();
}

}  // namespace tambrik::app
