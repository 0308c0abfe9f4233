// Speech on the desktop where speech-dispatcher's library is missing: the game asks to
// speak, stops, asks again, and goes on without a word on its terminal or a wait.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/speech/speech_dispatcher.h"

namespace tambrik::platform::speech {
namespace {

TEST(SpeechDispatcher, AMissingLibraryIsQuietSilence) {
  const auto began = std::chrono::steady_clock::now();
  ::testing::internal::CaptureStderr();
  ::testing::internal::CaptureStdout();
  {
    std::unique_ptr<engine::Speech> speech = open_speech_dispatcher("libtambrik-no-such-speech.so.0");
    ASSERT_NE(speech, nullptr);
    for (int i = 0; i < 100; ++i) {
      speech->say("Вы просыпаетесь", "ru", false);
      speech->silence();
      speech->say("Feel around", "en", true);
    }
  }
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(2));
}

}  // namespace
}  // namespace tambrik::platform::speech
