// The game's eight screens, as the app wires them: the registry and what start-up
// needs to know ahead of the first frame.
#pragma once

#include <string>
#include <vector>

#include "engine/runtime.h"
#include "records/record_files.h"
#include "screens/world.h"

namespace tambrik::screens {

// Registers the game's eight screens with the runtime; their objects share `world`.
void add_screens(engine::Runtime& runtime, World& world);

// The looks the game's first frame shows, beyond the background, that are slow to
// rasterize: for start-up to make them ahead. Reads the stored language.
std::vector<std::string> first_frame_looks(records::RecordFiles& records);

}  // namespace tambrik::screens
