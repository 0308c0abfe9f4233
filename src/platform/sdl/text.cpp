#include "platform/sdl/text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <future>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/line_break.h"
#include "platform/sdl/regular_file.h"
#include "platform/sdl/workers.h"
#include "text/utf8.h"

namespace tambrik::platform::sdl {
namespace {

// A screenful of narration, labels and gallery numbers at phone-sized windows.
constexpr std::size_t kTextBudgetBytes = 8u << 20;
// Our fonts are some 500 KiB each; a file far beyond that is no font of ours.
constexpr std::size_t kLargestFontBytes = 32u << 20;

// The game's colours are 24-bit values read as blue, green, red from the top byte.
SDL_Color sdl_colour(std::uint32_t value) {
  return {static_cast<Uint8>(value & 0xFF), static_cast<Uint8>((value >> 8) & 0xFF),
          static_cast<Uint8>((value >> 16) & 0xFF), 0xFF};
}

int x_in_block(engine::HAlign halign, int block_width, int line_width) {
  switch (halign) {
    case engine::HAlign::left:
      return 0;
    case engine::HAlign::centre:
      return (block_width - line_width) / 2;
    case engine::HAlign::right:
      return block_width - line_width;
  }
  return 0;
}

// The font at `size` logical pixels drawn at `scale`, in 1/72 pixel: set as one point at this
// many dots per inch, so that its size follows the scale exactly instead of in whole pixels.
unsigned scaled_dpi(int size, float scale) {
  return std::max(1u, static_cast<unsigned>(std::lround(72.0f * static_cast<float>(size) * scale)));
}

// FreeType makes and frees the faces of one library one thread at a time; a face once made is
// used by one thread alone, so fonts warm up side by side.
std::mutex faces_made;

TTF_Font* open_font(const std::string& bytes, int points, unsigned dpi) {
  const std::lock_guard<std::mutex> hold(faces_made);
  SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  return source ? TTF_OpenFontDPIRW(source, 1, points, dpi, dpi) : nullptr;
}

void close_font(TTF_Font* font) {
  const std::lock_guard<std::mutex> hold(faces_made);
  TTF_CloseFont(font);
}

// Opacity multiplies the coverage once here, so drawing is a plain blend every frame.
void scale_alpha(SDL_Surface* surface, float alpha) {
  const auto factor = static_cast<std::uint32_t>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 256.0f));
  auto* rows = static_cast<std::uint8_t*>(surface->pixels);
  for (int y = 0; y < surface->h; ++y) {
    auto* pixel = reinterpret_cast<std::uint32_t*>(rows + static_cast<std::ptrdiff_t>(y) * surface->pitch);
    for (int x = 0; x < surface->w; ++x) {
      const std::uint32_t a = ((pixel[x] >> 24) * factor) >> 8;  // ARGB8888
      pixel[x] = (pixel[x] & 0x00FFFFFFu) | (a << 24);
    }
  }
}

}  // namespace

Text::Text() : cache_(kTextBudgetBytes) {}

Text::~Text() {
  cache_.clear();
  for (Face& f : faces_) {
    if (f.scaled) close_font(f.scaled);
    if (f.logical) close_font(f.logical);
  }
  TTF_Quit();
}

bool Text::open_face(const std::filesystem::path& folder, const engine::FontSpec& wanted, Face& face,
                     std::string& error) {
  const std::filesystem::path file = folder / wanted.file;
  face = Face{wanted.role, wanted.size, file.string(), nullptr};
  std::error_code missing;
  if (!std::filesystem::exists(file, missing)) {
    error = "Missing font file " + face.file + ": install the Debian package " + std::string(wanted.package) +
            " and rebuild, or reinstall the game";
    return false;
  }
  std::string why;
  std::optional<std::string> bytes = read_regular_file(file, kLargestFontBytes, why);
  if (bytes) {
    face.bytes = std::make_shared<const std::string>(std::move(*bytes));
    face.logical = open_font(*face.bytes, wanted.size, 72);
    if (!face.logical) why = TTF_GetError();
  }
  if (!face.logical) {
    error = "Cannot open font file " + face.file + " (" + why + "): reinstall the Debian package " +
            std::string(wanted.package);
    return false;
  }
  return true;
}

std::unique_ptr<Text> Text::open(const std::filesystem::path& folder, std::span<const engine::FontSpec> fonts,
                                 std::string& error, std::optional<float> warm_scale, bool later) {
  if (TTF_Init() != 0) {
    error = std::string("Cannot start the font library: ") + TTF_GetError();
    return nullptr;
  }
  std::unique_ptr<Text> text(new Text());  // from here its destructor balances TTF_Init
  text->folder_ = folder;
  struct Opening {
    engine::FontSpec wanted;
    std::filesystem::path folder;
  };
  std::vector<Opening> now;
  const std::filesystem::path first = folder / "first";
  for (const engine::FontSpec& wanted : fonts) {
    std::error_code missing;
    if (later && !std::filesystem::exists(folder / wanted.file, missing)) {
      text->later_.push_back(wanted);
      if (std::filesystem::exists(first / wanted.file, missing)) now.push_back({wanted, first});
    } else {
      now.push_back({wanted, folder});
    }
  }
  text->faces_.resize(now.size());
  std::vector<std::string> errors(now.size());
  // Each font read, opened and warmed up on a worker of its own; the first that fails is said.
  auto open_one = [&](std::size_t i) {
    Face& face = text->faces_[i];
    if (open_face(now[i].folder, now[i].wanted, face, errors[i])) {
      face.first_cut = now[i].folder == first;
      if (warm_scale) text->warm_up(face, *warm_scale);
    }
  };
  std::vector<std::future<void>> others;
  for (std::size_t i = 1; i < now.size(); ++i) others.push_back(std::async(kWorkerLaunch, open_one, i));
  if (!now.empty()) open_one(0);
  for (std::future<void>& other : others) other.get();
  for (const std::string& why : errors) {
    if (!why.empty()) {
      error = why;
      return nullptr;
    }
  }
  return text;
}

bool Text::ready(engine::Font role, std::string_view words) const {
  const auto has =
      std::find_if(faces_.begin(), faces_.end(), [role](const Face& f) { return f.role == role; });
  if (has == faces_.end()) {
    return std::none_of(later_.begin(), later_.end(),
                        [role](const engine::FontSpec& f) { return f.role == role; });
  }
  if (!has->first_cut) return true;
  for (std::size_t at = 0; at < words.size();) {
    const text::CodePoint c = text::decode_at(words, at);
    at += c.size;
    if (c.valid && c.value != '\n' && !TTF_GlyphIsProvided32(has->logical, c.value)) return false;
  }
  return true;
}

void Text::arrived(float scale) {
  for (const engine::FontSpec& wanted : std::exchange(later_, {})) {
    Face face;
    std::string error;
    if (!open_face(folder_, wanted, face, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      continue;
    }
    // The whole font takes its first cut's place; what the cut drew is drawn the same by it.
    const auto cut =
        std::find_if(faces_.begin(), faces_.end(), [&](const Face& f) { return f.role == wanted.role; });
    if (cut != faces_.end()) {
      if (cut->scaled) close_font(cut->scaled);
      if (cut->logical) close_font(cut->logical);
      *cut = std::move(face);
      warm_up(*cut, scale);
    } else {
      warm_up(faces_.emplace_back(std::move(face)), scale);
    }
  }
}

Text::Face* Text::face(engine::Font role) {
  for (Face& f : faces_) {
    if (f.role == role) return &f;
  }
  return nullptr;
}

TTF_Font* Text::font_at(Face& f, float scale) {
  const unsigned dpi = scaled_dpi(f.size, scale);
  if (dpi == scaled_dpi(f.size, 1.0f)) return f.logical;
  if (f.scaled && f.scaled_dpi == dpi) return f.scaled;
  // One scaled size per font: the window's. A new scale comes only with a resize.
  if (f.scaled) close_font(f.scaled);
  f.scaled = open_font(*f.bytes, 1, dpi);
  // Hinted only up and down: fitting each glyph's width to whole pixels at the window's size
  // would make the lines some percent wider or narrower than those measured at the logical one.
  if (f.scaled) TTF_SetFontHinting(f.scaled, TTF_HINTING_LIGHT);
  f.scaled_dpi = f.scaled ? dpi : 0;
  return f.scaled ? f.scaled : f.logical;
}

void Text::warm_up(Face& f, float scale) {
  static constexpr const char* kWords = "Начать игру: Start the game!";
  constexpr SDL_Color kInk{0, 0, 0, 255};
  int width = 0;
  TTF_SizeUTF8(f.logical, kWords, &width, nullptr);
  if (SDL_Surface* drawn = TTF_RenderUTF8_Blended(font_at(f, scale), kWords, kInk)) SDL_FreeSurface(drawn);
}

int Text::measure(engine::Font role, std::string_view text) {
  Face* f = face(role);
  if (!f || text.empty()) return 0;
  scratch_.assign(text);
  int width = 0;
  if (TTF_SizeUTF8(f->logical, scratch_.c_str(), &width, nullptr) != 0) return 0;
  return width;
}

std::vector<std::string_view> Text::lines(const engine::DrawOp& op) {
  Face* f = face(op.font);
  if (!f) return {};
  return engine::break_lines(op.content, op.wrap,
                             [&](std::string_view piece) { return measure(f->role, piece); });
}

SDL_Surface* Text::render_block(const engine::DrawOp& op, TTF_Font* font, float scale) {
  const std::vector<std::string_view> broken = lines(op);
  if (broken.empty()) return nullptr;
  // A line measured to fit its wrap can still come out a pixel or two wider when drawn: the
  // glyphs' shapes at this size, the kerning across its blanks. Such a line is narrowed to
  // the wrap, by a few percent at most.
  const int room = op.wrap >= 1 ? static_cast<int>(std::floor(static_cast<float>(op.wrap) * scale)) : 0;

  const SDL_Color colour = sdl_colour(op.colour);
  std::vector<SDL_Surface*> rendered;
  rendered.reserve(broken.size());
  int width = 0;
  for (std::string_view line : broken) {
    scratch_.assign(line);
    SDL_Surface* s = line.empty() ? nullptr : TTF_RenderUTF8_Blended(font, scratch_.c_str(), colour);
    if (s && room > 0 && s->w > room) {
      SDL_Surface* narrowed = SDL_CreateRGBSurfaceWithFormat(0, room, s->h, 32, s->format->format);
      if (narrowed && SDL_SoftStretchLinear(s, nullptr, narrowed, nullptr) == 0) {
        SDL_FreeSurface(s);
        s = narrowed;
      } else {
        SDL_FreeSurface(narrowed);
      }
    }
    if (s) width = std::max(width, s->w);
    rendered.push_back(s);
  }
  if (width == 0) {  // nothing but blanks
    for (SDL_Surface* s : rendered) SDL_FreeSurface(s);
    return nullptr;
  }

  const int skip = TTF_FontLineSkip(font);
  const int height = static_cast<int>(broken.size() - 1) * skip + TTF_FontHeight(font);
  SDL_Surface* block = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (block) {
    // Transparent pixels of the text's own colour, so blending the lines in keeps the colour
    // exact at the glyph edges and where one line's descenders meet the next line.
    SDL_FillRect(block, nullptr, SDL_MapRGBA(block->format, colour.r, colour.g, colour.b, 0));
    for (std::size_t i = 0; i < rendered.size(); ++i) {
      if (!rendered[i]) continue;
      SDL_Rect at{x_in_block(op.halign, width, rendered[i]->w), static_cast<int>(i) * skip, 0, 0};
      SDL_SetSurfaceBlendMode(rendered[i], SDL_BLENDMODE_BLEND);
      SDL_BlitSurface(rendered[i], nullptr, block, &at);
    }
    if (op.alpha < 1.0f) scale_alpha(block, op.alpha);
  }
  for (SDL_Surface* s : rendered) SDL_FreeSurface(s);
  return block;
}

SDL_Texture* Text::block(const engine::DrawOp& op, float scale) {
  const Key::View key{op.content, op.font, op.wrap, op.halign, op.colour, op.alpha, scale};
  if (SDL_Texture** cached = cache_.find(key)) return *cached;
  Face* f = face(op.font);
  if (!f || op.content.empty() || !renderer_) return nullptr;

  SDL_Surface* surface = render_block(op, font_at(*f, scale), scale);
  if (!surface) return nullptr;
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
  SDL_FreeSurface(surface);
  if (!texture) return nullptr;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  return cache_.insert(Key{op.content, op.font, op.wrap, op.halign, op.colour, op.alpha, scale}, texture,
                       texture_bytes(texture));
}

}  // namespace tambrik::platform::sdl
