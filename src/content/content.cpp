/*
 * Looks texts up by name in the content's maps and gives a missing name something harmless to
 * read: an empty view, a null pointer or a shared empty object.
 */
#include "content/content.h"

#include <cassert>

namespace tambrik::content {

std::string_view Ui::get(std::string_view key) const {
  const auto it = texts.find(key);
  return it == texts.end() ? std::string_view{} : std::string_view{it->second};
}

const NodeRecord* Language::node(std::string_view id) const {
  const auto it = nodes.find(id);
  return it == nodes.end() ? nullptr : &it->second;
}

const std::vector<std::string>& Quest::list(std::string_view name) const {
  // Static, because the function returns a reference, which must outlive the call when the name is
  // missing.
  static const std::vector<std::string> kNone;
  const auto it = lists.find(name);
  assert(it != lists.end() && "the quest asks for a phrase list the content does not have");
  return it == lists.end() ? kNone : it->second;
}

const std::string& Quest::piece(std::string_view name) const {
  static const std::string kNone;
  const auto it = pieces.find(name);
  assert(it != pieces.end() && "the quest asks for a piece the content does not have");
  return it == pieces.end() ? kNone : it->second;
}

}  // namespace tambrik::content
