// Percent-encoding of query values for the link opener.
#include "platform/sdl/url_encode.h"

#include <gtest/gtest.h>

#include <array>

namespace tambrik::platform::sdl {
namespace {

struct Case {
  const char* url;
  const char* want;
};

// clang-format off
constexpr std::array kCases = {
  //   as the game builds it                              as the opener receives it
  Case{"https://example.org/games",                         "https://example.org/games"},
  Case{"market://details?id=org.tambrik.game",              "market://details?id=org.tambrik.game"},
  Case{"https://s.example/share.php?title=My story",        "https://s.example/share.php?title=My%20story"},
  Case{"https://s.example/p?t=\"quoted\" & 'single'",       "https://s.example/p?t=%22quoted%22%20&%20'single'"},
  Case{"https://s.example/p?t=Я",                           "https://s.example/p?t=%D0%AF"},
  Case{"https://s.example/p?a=x y&b=1&c=",                  "https://s.example/p?a=x%20y&b=1&c="},
  Case{"https://s.example/p?url=https://e.org/a?b=c",       "https://s.example/p?url=https%3A%2F%2Fe.org%2Fa%3Fb%3Dc"},
  Case{"https://s.example/p?t=100%&n=#1+2",                 "https://s.example/p?t=100%25&n=%231%2B2"},
  Case{"https://s.example/p?t=A-z_0.9~",                    "https://s.example/p?t=A-z_0.9~"},
  Case{"https://s.example/p?flag&t=a b&",                   "https://s.example/p?flag&t=a%20b&"},
  Case{"https://s.example/a b/p?t=1",                       "https://s.example/a%20b/p?t=1"},
  Case{"https://s.example/p?t=1#top",                       "https://s.example/p?t=1%23top"},
  Case{"https://s.example/p#top",                           "https://s.example/p#top"},
  Case{"https://s.example/p?t=line\nbreak",                 "https://s.example/p?t=line%0Abreak"},
  Case{"https://s.example/p?t=\xff",                        "https://s.example/p?t=%FF"},
  Case{"",                                                  ""},
};
// clang-format on

TEST(UrlEncode, EncodesOnlyTheQueryValues) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(encode_query_values(c.url), c.want);
  }
}

// The share text is whole story paragraphs in Russian; every byte of it must come out
// as an address character.
TEST(UrlEncode, ResultIsPlainAscii) {
  const std::string got = encode_query_values(
      "https://s.example/share.php?url=https://e.org/g&title=Моя история&description=«Я проснулся» — и всё.");
  for (char c : got) {
    // Where char is signed, a byte such as 0xD0 would be negative; the cast makes the check and
    // the printed number the same on every platform.
    const auto u = static_cast<unsigned char>(c);
    // Both bounds are exclusive: the space, 0x20, and DEL, 0x7F, fail along with the control bytes
    // and everything from 0x80 up.
    EXPECT_TRUE(u > 0x20 && u < 0x7F) << "byte " << int(u) << " in " << got;
  }
  // Dropping the Russian letters would also leave plain ASCII, so this asks for their bytes: М is
  // D0 9C, о is D0 BE, я is D1 8F, then the space.
  EXPECT_NE(got.find("title=%D0%9C%D0%BE%D1%8F%20"), std::string::npos) << got;
}

}  // namespace
}  // namespace tambrik::platform::sdl
