// What the quest tests share: the real quest content and settings loaded through the game's
// content loader, a random source that plays back scripted picks and records what it was
// asked, and a platform-independent seeded source for reproducible samples.
#pragma once

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "content/content.h"
#include "content/loader.h"
#include "engine/platform.h"

namespace tambrik::quest::testing {

// The source tree (the build passes it in TAMBRIK_SOURCE_DIR).
std::filesystem::path source_dir();

struct RealContent {
  content::Quest quest;
  content::Settings settings;
  std::vector<content::Fault> faults;  // those of ru/quest.toml and settings.toml only
};
// content/ru/quest.toml and content/settings.toml of `root`, loaded once.
RealContent load_real_content(const std::filesystem::path& root);
const RealContent& real_content();

// Returns the scripted picks in turn (reduced modulo the count) and records each count.
class ScriptedRandom final : public engine::Random {
 public:
  explicit ScriptedRandom(std::vector<std::size_t> script) : script_(std::move(script)) {}
  void reseed() override {}
  double uniform() override { return 0.0; }
  std::size_t pick(std::size_t count) override {
    counts.push_back(count);
    const std::size_t i = script_.empty() ? 0 : script_[next_++ % script_.size()];
    return i % count;
  }
  std::vector<std::size_t> counts;

 private:
  std::vector<std::size_t> script_;
  std::size_t next_ = 0;
};

// The standard generator with a plain modulo, so that a seed gives the same picks with any
// standard library (the distributions of <random> may differ between them).
class PortableRandom final : public engine::Random {
 public:
  explicit PortableRandom(std::uint64_t seed) : seed_(seed), generator_(seed) {}
  void reseed() override { generator_.seed(seed_); }
  double uniform() override { return static_cast<double>(generator_() >> 11) * 0x1.0p-53; }
  std::size_t pick(std::size_t count) override { return static_cast<std::size_t>(generator_() % count); }

 private:
  std::uint64_t seed_;
  std::mt19937_64 generator_;
};

}  // namespace tambrik::quest::testing
