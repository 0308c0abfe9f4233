// The browser's side of the web backend, in page/library.js: what the C++ code asks of
// the page. Used by this folder's units only.
#pragma once

#include <cstdint>

extern "C" {
void tambrik_page_open_link(const char* url);
void tambrik_page_copy(const char* text);
int tambrik_page_can_open_market();
void tambrik_page_send_tracking(const char* url);
void tambrik_page_mount_records(const char* folder, int kept);
int tambrik_page_records_ready();
int tambrik_page_records_kept();
void tambrik_page_save_records();
void tambrik_page_mount_kept_art(const char* folder);
int tambrik_page_kept_art_ready();
void tambrik_page_save_kept_art();
void tambrik_page_kept_art_taken(const char* file);
void tambrik_page_kept_art_let_go(const char* file);
void tambrik_page_screen(const char* name);
void tambrik_page_game_ended();
void tambrik_page_first_frame();
void tambrik_page_spare_soon();   // a task soon that calls tambrik_spare_slice
double tambrik_page_input_age();  // ms since the input event being handed over came
void tambrik_page_script_done(int status);
// 1: the frame waits for files still to come; 0: it waits no more.
void tambrik_page_waiting(int waiting);
void tambrik_page_mirror(const char* state);
// Mono 16-bit samples at `rate`, copied by the page; the music loops round [loop_start, count).
void tambrik_page_sound_click_samples(const std::int16_t* samples, int count, int rate);
void tambrik_page_sound_music_samples(const std::int16_t* samples, int count, int loop_start, int rate);
void tambrik_page_sound_click();
void tambrik_page_sound_music(int command);  // 0 start from the beginning, 1 pause, 2 resume
}
