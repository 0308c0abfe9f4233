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

}  // namespace
}  // namespace tambrik::app
