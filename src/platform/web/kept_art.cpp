/*
 * Hands mounting, readiness and saving of the art folder to the page's script.
 */
#include "platform/web/kept_art.h"

#include "platform/sdl/raster_store.h"
#include "platform/web/bridge.h"

namespace tambrik::platform::web {

void mount_kept_art(const std::filesystem::path& folder) {
  tambrik_page_mount_kept_art(folder.c_str());
  // From here the raster store reports files taken or let go straight to the page.
  sdl::RasterStore::set_keeper({tambrik_page_kept_art_taken, tambrik_page_kept_art_let_go});
}

bool kept_art_ready() { return tambrik_page_kept_art_ready() != 0; }

void save_kept_art() { tambrik_page_save_kept_art(); }

}  // namespace tambrik::platform::web
