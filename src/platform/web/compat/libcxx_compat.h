// Included before every unit of the web build (web.cmake): what emscripten 3.1.6's older
// libc++ lacks of the standard library the sources are written against.
// - The three-way comparison of std::string_view: a class with a string_view member and a
//   defaulted operator<=> (the SDL backend's cache keys) would get a deleted one.
// - Floating-point std::to_chars: a double would convert to the deleted bool overload.
//   Written here as the shortest "%g" form that reads back as the same value, which is
//   what to_chars gives (the page runs in the "C" locale).
#pragma once

#include <charconv>
#include <cmath>
#include <compare>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <system_error>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
namespace std {

inline constexpr strong_ordering operator<=>(string_view a, string_view b) noexcept {
  const int c = a.compare(b);
  return c < 0 ? strong_ordering::less : c > 0 ? strong_ordering::greater : strong_ordering::equal;
}

inline to_chars_result to_chars(char* first, char* last, double value) {
  int length = 0;
  for (int precision = 1; precision <= 17; ++precision) {
    length = snprintf(first, static_cast<size_t>(last - first), "%.*g", precision, value);
    if (length < 0 || length >= last - first) return {last, errc::value_too_large};
    if (strtod(first, nullptr) == value || isnan(value)) break;
  }
  return {first + length, errc()};
}

}  // namespace std
#endif
