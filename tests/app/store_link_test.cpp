// The store link falls back to the store's web page exactly where the system cannot open
// the store's own scheme; every other link, and the store link where it can, goes as it is.
#include "app/store_link.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tambrik::app {
namespace {

struct Opened : engine::LinkOpener {
  void open(std::string_view url, std::string_view target) override {
    links.push_back(std::string(url) + " " + std::string(target));
  }
  std::vector<std::string> links;
};

constexpr const char* kPage = "https://store.example/app?id=1";

struct Case {
  const char* url;
  bool market_handled;
  const char* page;  // the store page in the settings
  const char* want;
};

TEST(StoreLinkFallback, OpensTheStorePageOnlyWhereTheStoreSchemeHasNoHandler) {
  const Case cases[] = {
      {"market://details?id=1", false, kPage, "https://store.example/app?id=1 _blank"},
      {"MARKET://details?id=1", false, kPage, "https://store.example/app?id=1 _blank"},
      {"market://details?id=1", true, kPage, "market://details?id=1 _blank"},
      {"https://vk.com/x", false, kPage, "https://vk.com/x _blank"},
      {"marketplace://x", false, kPage, "marketplace://x _blank"},
      {"market://details?id=1", false, "", "market://details?id=1 _blank"},  // nowhere better to go
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    Opened system;
    std::vector<std::string> asked;
    StoreLinkFallback links(system, "market", c.page, [&](std::string_view scheme) {
      asked.emplace_back(scheme);
      return c.market_handled;
    });
    links.open(c.url, "_blank");
    EXPECT_EQ(system.links, std::vector<std::string>{c.want});
    for (const std::string& scheme : asked) EXPECT_EQ(scheme, "market");
  }
}

struct Shown : engine::MessageBox {
  void show(std::string_view text) override { texts.push_back(std::string(text)); }
  std::vector<std::string> texts;
};

// With no opener a link would do nothing at all: the card says why, once a run.
TEST(NoOpenerNotice, SaysOnceThatNothingCanOpenLinksAndOpensThemOnceSomethingCan) {
  Opened system;
  Shown messages;
  bool can_open = false;
  std::string language = "none here";
  NoOpenerNotice notice(
      system, messages, [&] { return can_open; }, [&]() -> std::string_view { return language; });
  notice.open("https://vk.com/a", "_blank");
  language = "still none";
  notice.open("https://vk.com/b", "_blank");
  EXPECT_EQ(messages.texts, (std::vector<std::string>{"none here"}));
  EXPECT_TRUE(system.links.empty());
  can_open = true;  // installed meanwhile
  notice.open("https://vk.com/c", "_blank");
  EXPECT_EQ(system.links, (std::vector<std::string>{"https://vk.com/c _blank"}));
  EXPECT_EQ(messages.texts.size(), 1u);
}

}  // namespace
}  // namespace tambrik::app
