// The rasterized pictures kept between visits: the native cache folder's files, in a
// folder of emscripten's file system that IndexedDB keeps. Read before the first frame,
// so a reload draws its menu from them instead of rasterizing; written out a moment after
// new pictures are made, never during a frame.
#pragma once

#include <filesystem>

namespace tambrik::platform::web {

// Mounts IndexedDB at `folder` and starts reading what it keeps; the art may be opened
// from it once kept_art_ready(). Once IndexedDB holds a file whose picture the game has made
// its textures of, its pixels leave the folder (the page's memory), an empty file standing
// for it, and come back from IndexedDB when the game lets those textures go
// (sdl::RasterStore::Keeper): the page keeps no second copy of what the game holds.
void mount_kept_art(const std::filesystem::path& folder);
bool kept_art_ready();
// New pictures may be in the folder: into IndexedDB with them, soon and off the frame.
void save_kept_art();

}  // namespace tambrik::platform::web
