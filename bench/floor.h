// The floor the game is measured against: a bare SDL2 + SDL2_ttf program showing one
// paragraph of PT Serif, laid out once into a texture and copied to a white window.
// Shared by the floor program (sdl_floor) and the in-process render figures, so both
// time the same frame. Bench code only: the game never includes it.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <string>

namespace tambrik::bench {

// About the length of a story node's narration.
inline constexpr const char* kFloorParagraph =
    "Ты просыпаешься на холодном полу. Темно так, что не видно даже темноты. На тебе пижама и "
    "один тапок, второй куда-то делся. И странное чувство, будто всё это уже когда-то было. "
    "Где-то рядом мурлычет кот, а из темноты доносится вежливое покашливание.";

class Floor {
 public:
  // The paragraph at the game's narration size and wrap width, scaled to the window's height.
  Floor(SDL_Renderer* renderer, const std::string& font_file) : renderer_(renderer) {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    const float scale = static_cast<float>(height) / 1280.0f;
    TTF_Font* font = TTF_OpenFont(font_file.c_str(), static_cast<int>(std::lround(30.0f * scale)));
    if (!font) return;
    SDL_Surface* text = TTF_RenderUTF8_Blended_Wrapped(font, kFloorParagraph, SDL_Color{30, 30, 30, 255},
                                                       static_cast<Uint32>(std::lround(640.0f * scale)));
    TTF_CloseFont(font);
    if (!text) return;
    paragraph_ = SDL_CreateTextureFromSurface(renderer_, text);
    place_ = {(width - text->w) / 2, (height - text->h) / 2, text->w, text->h};
    SDL_FreeSurface(text);
  }
  ~Floor() {
    if (paragraph_) SDL_DestroyTexture(paragraph_);
  }
  Floor(const Floor&) = delete;
  Floor& operator=(const Floor&) = delete;

  bool ready() const { return paragraph_ != nullptr; }

  // One whole frame: clear to white, copy the paragraph, present.
  void draw() {
    SDL_SetRenderDrawColor(renderer_, 255, 255, 255, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, paragraph_, nullptr, &place_);
    SDL_RenderPresent(renderer_);
  }

 private:
  SDL_Renderer* renderer_;
  SDL_Texture* paragraph_ = nullptr;
  SDL_Rect place_{};
};

}  // namespace tambrik::bench
