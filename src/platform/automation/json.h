// A few helpers to write JSON by hand: the automation log needs nothing more.
#pragma once

#include <string>
#include <string_view>

namespace tambrik::platform::automation {

// `text` as a JSON string literal, quotes included; each byte of a torn, overlong or
// surrogate sequence becomes U+FFFD, so the line is always sound UTF-8.
std::string json_string(std::string_view text);

// A number as JSON: whole numbers without a fraction, others with up to 6 digits.
std::string json_number(double value);

}  // namespace tambrik::platform::automation
