// Audio without a sound card: the in-memory WAV the mixer reads, the fall-back to
// silence, and the music's state whether or not its samples are ready yet.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/sdl/wav.h"
#include "sdl_fixture.h"

namespace tambrik::platform::sdl::testing {
namespace {

TEST(Wav, ReadsBackAsTheSamplesAtTheirRate) {
  for (int rate : {8000, 22050, 44100}) {
    SCOPED_TRACE(rate);
    const std::vector<std::int16_t> samples = {0, 1, -1, 32767, -32768, 1234, -4321};
    const std::vector<std::uint8_t> wav = wav_file(samples, rate);
    SDL_AudioSpec loaded;
    Uint8* data = nullptr;
    Uint32 length = 0;
    ASSERT_TRUE(SDL_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1, &loaded, &data,
                               &length))
        << SDL_GetError();
    EXPECT_EQ(loaded.freq, rate);
    EXPECT_EQ(loaded.channels, 1);
    EXPECT_EQ(loaded.format, AUDIO_S16LSB);
    ASSERT_EQ(length, samples.size() * 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
      const auto got = static_cast<std::int16_t>(data[2 * i] | (data[2 * i + 1] << 8));
      EXPECT_EQ(got, samples[i]) << "sample " << i;
    }
    SDL_FreeWAV(data);
  }
}

class SdlAudioTest : public ::testing::Test {
 protected:
  void SetUp() override { use_headless_drivers(); }
  void TearDown() override { SDL_Quit(); }  // also clears the driver hint a fall-back set

  // The music is made on a worker; a debug build takes a while.
  static bool wait_for_music(SdlAudio& audio) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!audio.music_loaded() && std::chrono::steady_clock::now() < until) {
      audio.poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return audio.music_loaded();
  }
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

// The game starts the music at once; the samples come later and it must begin then.
TEST_F(SdlAudioTest, MusicStartedBeforeItIsReadyPlaysOnceReady) {
  SdlAudio audio(true);
  audio.start_music_loop();
  ASSERT_TRUE(wait_for_music(audio));
  EXPECT_EQ(Mix_PlayingMusic(), 1);
  EXPECT_EQ(Mix_PausedMusic(), 0);
  EXPECT_FALSE(audio.music_paused());
}

TEST_F(SdlAudioTest, MusicPausedBeforeItIsReadyStaysSilentUntilResumed) {
  SdlAudio audio(true);
  audio.start_music_loop();
  audio.pause_music();
  ASSERT_TRUE(wait_for_music(audio));
  EXPECT_EQ(Mix_PlayingMusic() && !Mix_PausedMusic(), false) << "plays though the game paused it";
  EXPECT_TRUE(audio.music_paused());
  audio.resume_music();
  EXPECT_EQ(Mix_PlayingMusic(), 1);
  EXPECT_EQ(Mix_PausedMusic(), 0);
}

TEST_F(SdlAudioTest, PauseAndResumeReachTheMixer) {
  SdlAudio audio(true);
  ASSERT_TRUE(wait_for_music(audio));
  EXPECT_EQ(Mix_PlayingMusic(), 0) << "music before the game asked for it";
  audio.start_music_loop();
  audio.pause_music();
  EXPECT_EQ(Mix_PausedMusic(), 1);
  EXPECT_TRUE(audio.music_paused());
  audio.resume_music();
  EXPECT_EQ(Mix_PausedMusic(), 0);
  EXPECT_EQ(Mix_PlayingMusic(), 1);
  EXPECT_FALSE(audio.music_paused());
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
