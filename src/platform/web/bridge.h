// The browser's side of the web backend, in page/library.js: what the C++ code asks of
// the page. Used by this folder's units only.
#pragma once

extern "C" {
void tambrik_page_open_link(const char* url);
int tambrik_page_can_open_market();
void tambrik_page_send_tracking(const char* url);
void tambrik_page_mount_records(const char* folder);
int tambrik_page_records_ready();
void tambrik_page_save_records();
void tambrik_page_mount_kept_art(const char* folder);
int tambrik_page_kept_art_ready();
void tambrik_page_save_kept_art();
void tambrik_page_screen(const char* name, int exits);
void tambrik_page_game_ended();
void tambrik_page_first_frame();
void tambrik_page_script_done(int status);
void tambrik_page_mirror(const char* state);
void tambrik_page_audio(int sounding);
}
