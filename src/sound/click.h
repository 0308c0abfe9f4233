// The click of every button, synthesized in memory: mono signed 16-bit samples at the
// rate the caller's audio device runs at; no files, no audio library. Standard library
// only, no state kept. The music is made as it plays (music.h).
#pragma once

#include <cstdint>
#include <vector>

#include "sound/signal.h"

namespace tambrik::sound {

// A short wooden tap, about 40 ms, starting and ending at silence. Empty at a rate
// outside signal.h's.
std::vector<std::int16_t> click_samples(int rate);

}  // namespace tambrik::sound
