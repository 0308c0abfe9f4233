/*
 * Tests a link in three steps, its bytes, its scheme and the start of its host, and builds the
 * fault's wording from the schemes allowed.
 */
#include "content/link_check.h"

#include <algorithm>

namespace tambrik::content {

std::optional<std::string> link_fault(std::string_view link,
                                      std::initializer_list<std::string_view> schemes) {
  std::string wanted;
  for (std::string_view scheme : schemes) {
    if (!wanted.empty()) wanted += " or ";
    wanted += '"';
    wanted.append(scheme).append("://\"");
  }
  const std::string fault = "must be an absolute address starting " + wanted;
  // Taken as unsigned char, so that bytes of 0x80 and above are not negative and pass this test.
  if (std::any_of(link.begin(), link.end(), [](unsigned char c) { return c <= ' ' || c == 0x7F; }))
    return fault + ", with no blank or control character";
  const std::size_t colon = link.find("://");
  if (colon == std::string_view::npos) return fault;
  const std::string_view scheme = link.substr(0, colon);
  if (std::find(schemes.begin(), schemes.end(), scheme) == schemes.end()) return fault;
  const std::string_view rest = link.substr(colon + 3);
  // A host must follow: "https:///etc" or "market://?id=" name no place.
  if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#') return fault;
  return std::nullopt;
}

}  // namespace tambrik::content
