// Links and addresses from the settings file go to the system's opener and to the
// analytics client, so each must be what its setting says: an absolute address with
// one of the schemes it names. Standard library only.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace tambrik::content {

// Nothing when `link` is "scheme://host..." with one of `schemes` (lower case) and no
// blank or control byte; otherwise what is wrong, for a fault line.
std::optional<std::string> link_fault(std::string_view link, std::initializer_list<std::string_view> schemes);

}  // namespace tambrik::content
