// Speech on the desktop through speech-dispatcher, the service that also gives the user's
// own screen-reader voice. Its client library is opened at run time, on a worker thread,
// the first time something is said: where the library or the service is missing the game
// stays silent without a word, and a frame never waits for either. Only this module's
// .cpp includes the library's header.
#pragma once

#include <memory>
#include <string>

#include "engine/speech.h"

namespace tambrik::platform::speech {

// The client library's file as the system's loader finds it.
inline constexpr const char* kSpeechLibrary = "libspeechd.so.2";

// Never null; a silent speech when this build has no speech-dispatcher support.
std::unique_ptr<engine::Speech> open_speech_dispatcher(std::string library = kSpeechLibrary);

}  // namespace tambrik::platform::speech
