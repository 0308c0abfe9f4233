// The share link: its exact order, and that the title and the story come back unchanged from
// the link once the game's own link opener has percent-encoded it for the system.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/random.h"
#include "platform/sdl/url_encode.h"
#include "quest/quest.h"
#include "quest_support.h"

namespace tambrik::quest {
namespace {

using testing::real_content;

constexpr std::string_view kTitle = "Тамбрик - юмористический текстовый квест";

TEST(QuestShareLink, IsThePlainConcatenationInItsOrder) {
  content::Settings settings;
  settings.share_base = "https://share.test";
  settings.store_page = "https://store.test/details?id=org.tambrik.quest";
  EXPECT_EQ(share_link(settings, "Т - т", "Я \"сказал\": да, — и всё!"),
            "https://share.test/share.php?url=https://store.test/details?id=org.tambrik.quest"
            "&title=Т - т&description=Я \"сказал\": да, — и всё!&noparse=true");
}

// A link taken apart the way a URL parser does: scheme and authority and path, then the query
// up to any "#", split on "&" and on the first "=" of each field.
struct Field {
  std::string key;
  std::string value;
  bool operator==(const Field&) const = default;
};
struct Link {
  std::string base;  // up to "?"
  std::vector<Field> query;
  std::string fragment;
};

Link split_link(std::string_view url) {
  Link link;
  const std::size_t hash = url.find('#');
  if (hash != std::string_view::npos) {
    link.fragment = url.substr(hash + 1);
    url = url.substr(0, hash);
  }
  const std::size_t question = url.find('?');
  link.base = url.substr(0, question);
  if (question == std::string_view::npos) return link;
  std::string_view query = url.substr(question + 1);
  while (true) {
    const std::size_t amp = query.find('&');
    const std::string_view field = query.substr(0, amp);
    const std::size_t eq = field.find('=');
    link.query.push_back({std::string(field.substr(0, eq)),
                          eq == std::string_view::npos ? "" : std::string(field.substr(eq + 1))});
    if (amp == std::string_view::npos) break;
    query = query.substr(amp + 1);
  }
  return link;
}

// Form decoding: "+" is a blank, "%HH" a byte; a malformed escape gives nothing.
std::optional<std::string> percent_decode(std::string_view s) {
  const auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out.push_back(' ');
    } else if (s[i] == '%') {
      if (i + 2 >= s.size()) return std::nullopt;
      const int hi = hex(s[i + 1]);
      const int lo = hex(s[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      out.push_back(static_cast<char>(hi * 16 + lo));
      i += 2;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

// The link as the game's own link opener hands it to the system.
std::string encode_link(std::string_view url) { return platform::sdl::encode_query_values(url); }

// The fields the share page would read from the encoded link.
std::vector<Field> parsed_fields(std::string_view encoded) {
  std::vector<Field> fields;
  for (const Field& f : split_link(encoded).query) {
    fields.push_back({f.key, percent_decode(f.value).value_or("<malformed escape>")});
  }
  return fields;
}

std::vector<Field> want_fields(const content::Settings& settings, std::string_view story) {
  return {{"url", settings.store_page},
          {"title", std::string(kTitle)},
          {"description", std::string(story)},
          {"noparse", "true"}};
}

TEST(QuestShareLink, TitleAndStoryComeBackUnchangedForManySeeds) {
  const testing::RealContent& real = real_content();
  for (std::uint64_t seed = 1; seed <= 300; ++seed) {
    engine::StdRandom random(seed);
    state::Game g;
    const Draws d = start_quest(g, real.quest, random);
    while (!take_quest_choice(g, real.quest, d, static_cast<int>(random.pick(3)) + 1)) {
    }
    const std::string story = assemble_story(real.quest, g);
    const std::string link = share_link(real.settings, kTitle, story);
    EXPECT_EQ(parsed_fields(encode_link(link)), want_fields(real.settings, story)) << "seed " << seed;
  }
}

TEST(QuestShareLink, TheRoundTripCatchesTextsThatWouldSplitTheLink) {
  // The check the real texts pass is able to fail: these are what the content check forbids.
  content::Settings settings;
  settings.share_base = "https://share.test";
  settings.store_page = "https://store.test/details?id=x";
  for (std::string_view story : {"он & я", "a&noparse=false"}) {
    EXPECT_NE(parsed_fields(encode_link(share_link(settings, kTitle, story))), want_fields(settings, story))
        << story;
  }
}

}  // namespace
}  // namespace tambrik::quest
