// Percent-encoding of the bytes of an address: the one rule the links the game opens and
// the analytics requests it sends both follow. Standard library only.
#pragma once

#include <string>
#include <string_view>

namespace tambrik::text {

// A byte an address may carry as it is anywhere: A-Z a-z 0-9 - . _ ~.
bool url_unreserved(unsigned char c);

// `c` as %XX (upper-case hex), after `out`.
void append_percent_encoded(std::string& out, unsigned char c);

// `value` with every byte that is not unreserved as %XX: a query value as it must be sent.
std::string percent_encode(std::string_view value);

}  // namespace tambrik::text
