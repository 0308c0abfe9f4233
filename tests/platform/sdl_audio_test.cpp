// Audio without a sound card: the fall-back to silence, the music's state, and what
// the device is given.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "sound/music.h"

#include "sdl_fixture.h"

namespace tambrik::platform::sdl::testing {
namespace {

class SdlAudioTest : public ::testing::Test {
 protected:
  void SetUp() override { use_headless_drivers(); }
  void TearDown() override { SDL_Quit(); }  // also clears the driver hint a fall-back set
};

TEST_F(SdlAudioTest, NoDeviceFallsBackToSilence) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  SdlAudio audio(true);
  EXPECT_TRUE(audio.has_device());
  EXPECT_EQ(audio.driver(), "dummy");
  audio.play_click();
  audio.start_music_loop();
  audio.pause_music();
  EXPECT_TRUE(audio.music_paused());
}

TEST_F(SdlAudioTest, DisabledNeverOpensADeviceButKeepsTheState) {
  SdlAudio audio(false);
  EXPECT_FALSE(audio.has_device());
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  audio.start_music_loop();
  EXPECT_FALSE(audio.music_paused());
  audio.pause_music();
  EXPECT_TRUE(audio.music_paused());
  audio.resume_music();
  EXPECT_FALSE(audio.music_paused());
  audio.play_click();
}

TEST_F(SdlAudioTest, PauseAndResumeReachTheDevice) {
  SdlAudio audio(true);
  EXPECT_FALSE(audio.music_heard()) << "music before the game asked for it";
  audio.start_music_loop();
  audio.pause_music();
  EXPECT_FALSE(audio.music_heard());
  EXPECT_TRUE(audio.music_paused());
  audio.resume_music();
  EXPECT_TRUE(audio.music_heard());
  EXPECT_FALSE(audio.music_paused());
}

// What the page suspends its audio on: nothing sounding is the music off and every click rung.
TEST_F(SdlAudioTest, SoundingIsTheMusicHeardOrAClickStillToRing) {
  SdlAudio audio(true);
  EXPECT_FALSE(audio.sounding());
  audio.start_music_loop();
  EXPECT_TRUE(audio.sounding());
  audio.pause_music();
  audio.play_click();
  EXPECT_TRUE(audio.sounding()) << "a click is still to ring";
  audio.let_clicks_ring();
  EXPECT_FALSE(audio.sounding());
  audio.resume_music();
  EXPECT_TRUE(audio.sounding());
}

// SDL's disk driver writes what the callback mixes to a file: the music must come out
// sample for sample from its start, once the game starts it.
TEST_F(SdlAudioTest, TheDeviceReceivesTheLoopFromItsStart) {
  TempFolder folder;
  const fs::path file = folder.path() / "out.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "1", 1);
  constexpr std::size_t kCompared = 20000;
  std::vector<std::int32_t> loop(kCompared + 8192, 0);
  sound::Music(kAudioRate).add_to(loop);
  {
    SdlAudio audio(true);
    ASSERT_EQ(audio.driver(), "disk");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // some silence first
    audio.start_music_loop();
    const std::uintmax_t silence = fs::file_size(file);  // written before the music started
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (fs::file_size(file) < silence + (kCompared + 4096) * 2 && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  unsetenv("SDL_DISKAUDIOFILE");
  unsetenv("SDL_DISKAUDIODELAY");
  std::ifstream in(file, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
  std::vector<std::int16_t> heard(bytes.size() / 2);
  std::memcpy(heard.data(), bytes.data(), heard.size() * 2);
  // Silence until the game started the music, then the music.
  const auto first = [](const auto& v) {
    return std::find_if(v.begin(), v.end(), [](auto x) { return x != 0; });
  };
  auto from = first(heard);
  auto expected = first(loop);
  ASSERT_GE(std::distance(from, heard.cend()), static_cast<std::ptrdiff_t>(kCompared));
  EXPECT_TRUE(std::equal(expected, expected + kCompared, from));
}

class SdlPlatformAudioTest : public SdlTest {};

TEST_F(SdlPlatformAudioTest, PlatformOpensWithoutASoundCard) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  SdlPlatform& platform = open();
  EXPECT_EQ(platform.sdl_audio().driver(), "dummy");
  platform.audio().play_click();
}

TEST_F(SdlPlatformAudioTest, AudioOffOpensNoDevice) {
  Options o = options();
  o.audio = false;
  std::string error;
  platform_ = SdlPlatform::create_backend(o, error);
  ASSERT_TRUE(platform_) << error;
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  EXPECT_FALSE(platform_->sdl_audio().has_device());
}

}  // namespace
}  // namespace tambrik::platform::sdl::testing
