// Included before every unit of the web build (web.cmake). emscripten 3.1.6's libc++
// predates the three-way comparison of std::string_view, so a class with a string_view
// member and a defaulted operator<=> (the SDL backend's cache keys) would get a deleted
// one. This supplies the comparison the standard library of the native build has.
#pragma once

#include <compare>
#include <string_view>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 16000
namespace std {
inline constexpr strong_ordering operator<=>(string_view a, string_view b) noexcept {
  const int c = a.compare(b);
  return c < 0 ? strong_ordering::less : c > 0 ? strong_ordering::greater : strong_ordering::equal;
}
}  // namespace std
#endif
