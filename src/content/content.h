// The content model: every text the game shows, per language, looked up by node
// id, ending number, UI key or quest slot. Loaded once at start-up from content/.
// Standard library only; the loader (loader.h) reads the TOML files.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "endings/count.h"

namespace tambrik::content {

using tambrik::kEndingCount;
inline constexpr int kDefaultWrap = 640;

// What a story node shows: a narration (empty: none) and three answer labels (empty: none).
struct NodeText {
  std::string narration;
  std::array<std::string, 3> labels;
};

// The node presentation record, for one language.
struct NodeRecord {
  NodeText plain;                 // the usual texts; at "7k", those without the sword
  std::optional<NodeText> sword;  // "7k" only: the texts with the sword
  std::string all_endings_label;  // "1a" only: slot 3 once endings 1 to 32 are found
};

// The end text record and the gallery caption of one ending, for one language.
struct EndingText {
  std::string text;
  int wrap = kDefaultWrap;
  std::string caption;
};

// Fixed UI texts; the keys are those of ui.toml.
struct Ui {
  std::map<std::string, std::string, std::less<>> texts;  // "menu.start" -> "Начать игру"
  // The text under a dotted key; an empty view when missing (the loader makes sure none is).
  std::string_view get(std::string_view key) const;
};

struct Language {
  std::map<std::string, NodeRecord, std::less<>> nodes;  // by node id
  std::array<EndingText, kEndingCount + 1> endings;      // index 1..33
  Ui ui;
  const NodeRecord* node(std::string_view id) const;  // nullptr when the id has no record
};

// The custom quest's texts (Russian only): the phrase lists by name ("b1", "c1" ...
// for the first slot that uses the list) and the fixed pieces by name.
struct Quest {
  std::map<std::string, std::vector<std::string>, std::less<>> lists;
  std::map<std::string, std::string, std::less<>> pieces;
  // A missing name is a programmer's mistake, not a content fault (the quest module checks
  // its names at start-up): a debug build stops on an assertion, a release build gets an
  // empty list or piece and goes on.
  const std::vector<std::string>& list(std::string_view name) const;
  const std::string& piece(std::string_view name) const;
};

// Settings that come with the game (content/settings.toml).
struct Settings {
  std::string store_link;          // "market://details?id=..."
  std::string group_page;          // the game's group on VK
  std::string more_games_page;     // ".../store/apps/dev?id=..."
  std::string share_base;          // scheme and host of the share page
  std::string store_page;          // the game's store page on the web, for the share link
  std::string analytics_endpoint;  // empty: analytics stays silent
  std::string analytics_property;
};

struct Content {
  Language ru;
  Language en;
  Quest quest;
  Settings settings;
  const Language& language(int rus) const { return rus == 0 ? en : ru; }
};

}  // namespace tambrik::content
