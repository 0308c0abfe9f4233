#include "platform/sdl/sliced_svg.h"

#include <float.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

#include "platform/sdl/workers.h"

// SDL's C library, as SDL2_image builds its copy of nanosvg (IMG_svg.c): the same functions
// make the same pixels.
#define free SDL_free
#define malloc SDL_malloc
#undef memcpy
#define memcpy SDL_memcpy
#undef memset
#define memset SDL_memset
#define qsort SDL_qsort
#define realloc SDL_realloc
#define sscanf SDL_sscanf
#undef strchr
#define strchr SDL_strchr
#undef strcmp
#define strcmp SDL_strcmp
#undef strncmp
#define strncmp SDL_strncmp
#undef strncpy
#define strncpy SDL_strlcpy
#define strlen SDL_strlen
#define strstr SDL_strstr
#define strtol SDL_strtol
#define strtoll SDL_strtoll
#define acosf SDL_acosf
#define atan2f SDL_atan2f
#define cosf SDL_cosf
#define ceilf SDL_ceilf
#define fabs SDL_fabs
#define fabsf SDL_fabsf
#define floorf SDL_floorf
#define fmodf SDL_fmodf
#define pow SDL_pow
#define sinf SDL_sinf
#define sqrt SDL_sqrt
#define sqrtf SDL_sqrtf
#define tanf SDL_tanf
#define roundf SDL_roundf
#undef HAVE_STDIO_H

#define NSVG_EXPORT static
#define NANOSVG_IMPLEMENTATION
#include <nanosvg/nanosvg.h>
#define NANOSVGRAST_IMPLEMENTATION
#include <nanosvg/nanosvgrast.h>

#undef free
#undef malloc
#undef memcpy
#undef memset
#undef qsort
#undef realloc
#undef sscanf
#undef strchr
#undef strcmp
#undef strncmp
#undef strncpy
#undef strlen
#undef strstr
#undef strtol
#undef strtoll
#undef acosf
#undef atan2f
#undef cosf
#undef ceilf
#undef fabs
#undef fabsf
#undef floorf
#undef fmodf
#undef pow
#undef sinf
#undef sqrt
#undef sqrtf
#undef tanf
#undef roundf

namespace tambrik::platform::sdl {
namespace {

// One fill or stroke of a shape going down the rows: nsvg__rasterizeSortedEdges's own locals.
struct Rows {
  NSVGactiveEdge* active = nullptr;
  int edge = 0;
  NSVGcachedPaint paint{};
  char fill_rule = NSVG_FILLRULE_NONZERO;
};

// Whether the shape's fill, or its stroke, paints anything, as nsvgRasterize tells.
bool wanted(const NSVGshape* shape, bool stroke, float scale) {
  return stroke ? shape->stroke.type != NSVG_PAINT_NONE && shape->strokeWidth * scale > 0.01f
                : shape->fill.type != NSVG_PAINT_NONE;
}

// The edges of the shape's fill or stroke in `r`, sorted, and its paint: the rows start.
// False when there are no edges, whose rows would draw nothing.
bool prepare(NSVGrasterizer* r, NSVGshape* shape, bool stroke, float scale, Rows& rows) {
  nsvg__resetPool(r);
  r->freelist = nullptr;
  r->nedges = 0;
  if (stroke) {
    nsvg__flattenShapeStroke(r, shape, scale);
  } else {
    nsvg__flattenShape(r, shape, scale);
  }
  if (r->nedges == 0) return false;
  const float tx = 0.0f;
  const float ty = 0.0f;
  for (int i = 0; i < r->nedges; i++) {
    NSVGedge* e = &r->edges[i];
    e->x0 = tx + e->x0;
    e->y0 = (ty + e->y0) * NSVG__SUBSAMPLES;
    e->x1 = tx + e->x1;
    e->y1 = (ty + e->y1) * NSVG__SUBSAMPLES;
  }
  SDL_qsort(r->edges, static_cast<size_t>(r->nedges), sizeof(NSVGedge), nsvg__cmpEdge);
  nsvg__initPaint(&rows.paint, stroke ? &shape->stroke : &shape->fill, shape->opacity);
  rows.fill_rule = stroke ? static_cast<char>(NSVG_FILLRULE_NONZERO) : shape->fillRule;
  rows.active = nullptr;
  rows.edge = 0;
  return true;
}

// Row `y` of nsvg__rasterizeSortedEdges, as it is there; with `draw` false only its edges
// move on, as they must for the rows below, and nothing is painted.
void row(NSVGrasterizer* r, Rows& rows, int y, float scale, bool draw) {
  const int maxWeight = (255 / NSVG__SUBSAMPLES);
  int xmin = r->width;
  int xmax = 0;
  if (draw) SDL_memset(r->scanline, 0, static_cast<size_t>(r->width));
  for (int s = 0; s < NSVG__SUBSAMPLES; ++s) {
    const float scany = static_cast<float>(y * NSVG__SUBSAMPLES + s) + 0.5f;
    NSVGactiveEdge** step_at = &rows.active;
    while (*step_at) {
      NSVGactiveEdge* z = *step_at;
      if (z->ey <= scany) {
        *step_at = z->next;
        nsvg__freeActive(r, z);
      } else {
        z->x += z->dx;
        step_at = &((*step_at)->next);
      }
    }
    for (;;) {
      int changed = 0;
      step_at = &rows.active;
      while (*step_at && (*step_at)->next) {
        if ((*step_at)->x > (*step_at)->next->x) {
          NSVGactiveEdge* t = *step_at;
          NSVGactiveEdge* q = t->next;
          t->next = q->next;
          q->next = t;
          *step_at = q;
          changed = 1;
        }
        step_at = &(*step_at)->next;
      }
      if (!changed) break;
    }
    while (rows.edge < r->nedges && r->edges[rows.edge].y0 <= scany) {
      if (r->edges[rows.edge].y1 > scany) {
        NSVGactiveEdge* z = nsvg__addActive(r, &r->edges[rows.edge], scany);
        if (z == nullptr) break;
        if (rows.active == nullptr) {
          rows.active = z;
        } else if (z->x < rows.active->x) {
          z->next = rows.active;
          rows.active = z;
        } else {
          NSVGactiveEdge* p = rows.active;
          while (p->next && p->next->x < z->x) p = p->next;
          z->next = p->next;
          p->next = z;
        }
      }
      rows.edge++;
    }
    if (draw && rows.active != nullptr)
      nsvg__fillActiveEdges(r->scanline, r->width, rows.active, maxWeight, &xmin, &xmax, rows.fill_rule);
  }
  if (!draw) return;
  if (xmin < 0) xmin = 0;
  if (xmax > r->width - 1) xmax = r->width - 1;
  if (xmin <= xmax) {
    nsvg__scanlineSolid(&r->bitmap[y * r->stride] + xmin * 4, xmax - xmin + 1, &r->scanline[xmin], xmin, y,
                        0.0f, 0.0f, scale, &rows.paint);
  }
}

// nsvg__unpremultiplyAlpha's first pass, on one row.
void unpremultiply_row(SDL_Surface* surface, int y) {
  unsigned char* at = static_cast<unsigned char*>(surface->pixels) + y * surface->pitch;
  for (int x = 0; x < surface->w; x++, at += 4) {
    const int r = at[0], g = at[1], b = at[2], a = at[3];
    if (a != 0) {
      at[0] = static_cast<unsigned char>(r * 255 / a);
      at[1] = static_cast<unsigned char>(g * 255 / a);
      at[2] = static_cast<unsigned char>(b * 255 / a);
    }
  }
}

// Its second, on one row: a transparent pixel takes the colour of its opaque neighbours (the
// rows around it are through the first pass). It reads only pixels that are not transparent,
// which it never changes, so the rows may go in any order.
void defringe_row(SDL_Surface* surface, int y) {
  const int w = surface->w;
  const int h = surface->h;
  const int stride = surface->pitch;
  unsigned char* at = static_cast<unsigned char*>(surface->pixels) + y * stride;
  for (int x = 0; x < w; x++, at += 4) {
    int r = 0, g = 0, b = 0, n = 0;
    if (at[3] != 0) continue;
    if (x - 1 > 0 && at[-1] != 0) {
      r += at[-4];
      g += at[-3];
      b += at[-2];
      n++;
    }
    if (x + 1 < w && at[7] != 0) {
      r += at[4];
      g += at[5];
      b += at[6];
      n++;
    }
    if (y - 1 > 0 && at[-stride + 3] != 0) {
      r += at[-stride];
      g += at[-stride + 1];
      b += at[-stride + 2];
      n++;
    }
    if (y + 1 < h && at[stride + 3] != 0) {
      r += at[stride];
      g += at[stride + 1];
      b += at[stride + 2];
      n++;
    }
    if (n > 0) {
      at[0] = static_cast<unsigned char>(r / n);
      at[1] = static_cast<unsigned char>(g / n);
      at[2] = static_cast<unsigned char>(b / n);
    }
  }
}

// Rows cleared at a time by the first step of the work.
constexpr int kClearRows = 32;

// An RGBA32 surface whose pixels are not cleared yet; null when SDL cannot make one.
SDL_Surface* uncleared_surface(int width, int height) {
  if (width <= 0 || height <= 0)
    return SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  const auto pitch = static_cast<std::size_t>(width) * 4;
  void* pixels = SDL_malloc(pitch * static_cast<std::size_t>(height));
  if (!pixels) {
    SDL_OutOfMemory();
    return nullptr;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32,
                                                            static_cast<int>(pitch), SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    SDL_free(pixels);
    return nullptr;
  }
  surface->flags &= ~static_cast<Uint32>(SDL_PREALLOC);  // SDL_FreeSurface frees the pixels, with SDL_free
  return surface;
}

// A rasterizer drawing into `surface`, or null.
NSVGrasterizer* rasterizer_for(SDL_Surface* surface) {
  NSVGrasterizer* r = nsvgCreateRasterizer();
  if (!r) return nullptr;
  r->bitmap = static_cast<unsigned char*>(surface->pixels);
  r->width = surface->w;
  r->height = surface->h;
  r->stride = surface->pitch;
  if (r->width > r->cscanline) {
    r->cscanline = r->width;
    r->scanline = static_cast<unsigned char*>(SDL_realloc(r->scanline, static_cast<size_t>(r->width)));
    if (r->scanline == nullptr) {
      nsvgDeleteRasterizer(r);
      return nullptr;
    }
  }
  return r;
}

}  // namespace

// nsvgRasterize's work with its loops turned inside out: each shape's fill and then its
// stroke, row by row, then the two passes over the rows that take the alpha out of the
// colours. Where it stops, the state says where to go on.
struct SlicedSvg::State {
  enum class Step { clear, shape, rows, unpremultiply, defringe, done };

  NSVGimage* image = nullptr;
  NSVGrasterizer* rasterizer = nullptr;
  SDL_Surface* surface = nullptr;
  float scale = 1.0f;
  Step step = Step::clear;
  NSVGshape* shape = nullptr;  // the shape being drawn
  bool stroke = false;         // its stroke next (or now), else its fill
  Rows rows;                   // its rows
  int y = 0;

  State() = default;
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  ~State() {
    if (rasterizer) nsvgDeleteRasterizer(rasterizer);
    if (image) nsvgDelete(image);
    SDL_FreeSurface(surface);
  }

  // The next fill or stroke with rows to draw, or the passes after the last.
  void next_part() {
    while (shape) {
      if (!(shape->flags & NSVG_FLAGS_VISIBLE)) {
        shape = shape->next;
        stroke = false;
        continue;
      }
      if (wanted(shape, stroke, scale) && prepare(rasterizer, shape, stroke, scale, rows)) {
        step = Step::rows;
        y = 0;
        return;
      }
      if (stroke) shape = shape->next;
      stroke = !stroke;
    }
    step = Step::unpremultiply;
    y = 0;
  }

  // Whether no work has been done yet.
  bool not_begun() const {
    return (step == Step::clear && y == 0) || (step == Step::shape && shape == image->shapes && !stroke);
  }

  // Rows [top, bottom) cleared, as nsvgRasterize clears its target.
  void clear_rows(int top, int bottom) const {
    if (bottom > top)
      SDL_memset(
          static_cast<unsigned char*>(surface->pixels) + static_cast<std::ptrdiff_t>(top) * surface->pitch, 0,
          static_cast<size_t>(bottom - top) * static_cast<size_t>(surface->pitch));
  }

  // One row's worth of work, whichever step it is at.
  void work() {
    switch (step) {
      case Step::clear:
        // A few rows at a time: the story's backdrop is 17 MB, some 50 ms at once on a phone.
        clear_rows(y, std::min(y + kClearRows, surface->h));
        y += kClearRows;
        if (y < surface->h) return;
        step = Step::shape;
        y = 0;
        return;
      case Step::shape:
        next_part();
        return;
      case Step::rows:
        row(rasterizer, rows, y, scale, true);
        if (++y < surface->h) return;
        if (stroke) shape = shape->next;
        stroke = !stroke;
        step = Step::shape;
        return;
      case Step::unpremultiply:
        unpremultiply_row(surface, y);
        if (++y < surface->h) return;
        step = Step::defringe;
        y = 0;
        return;
      case Step::defringe:
        defringe_row(surface, y);
        if (++y < surface->h) return;
        step = Step::done;
        rasterizer->bitmap = nullptr;
        return;
      case Step::done:
        return;
    }
  }

  // Rows [top, bottom) through every shape and the first pass; see draw_band.
  bool band(int top, int bottom) const {
    NSVGrasterizer* r = rasterizer_for(surface);
    if (!r) return false;
    if (step == Step::clear) clear_rows(top, bottom);
    for (NSVGshape* s = image->shapes; s; s = s->next) {
      if (!(s->flags & NSVG_FLAGS_VISIBLE)) continue;
      for (const bool of_stroke : {false, true}) {
        Rows at;
        if (!wanted(s, of_stroke, scale) || !prepare(r, s, of_stroke, scale, at)) continue;
        // The rows above the first edge move nothing; those below the band are not wanted.
        const int first = std::max(0, static_cast<int>(r->edges[0].y0 / NSVG__SUBSAMPLES) - 1);
        for (int y_at = first; y_at < bottom; ++y_at) {
          if (!at.active && at.edge >= r->nedges) break;  // its last edge is behind
          row(r, at, y_at, scale, y_at >= top);
        }
      }
    }
    nsvgDeleteRasterizer(r);
    for (int y_at = top; y_at < bottom; ++y_at) unpremultiply_row(surface, y_at);
    return true;
  }
};

SlicedSvg::SlicedSvg(std::unique_ptr<State> state) : state_(std::move(state)) {}

SlicedSvg::~SlicedSvg() = default;

std::unique_ptr<SlicedSvg> SlicedSvg::start(std::string_view svg, int width, int height) {
  std::string text(svg);  // the parser writes into its text
  auto state = std::make_unique<State>();
  state->image = nsvgParse(text.data(), "px", 96.0f);
  NSVGimage* image = state->image;
  if (!image || image->width <= 0.0f || image->height <= 0.0f) {
    SDL_SetError("Couldn't parse SVG image");
    return nullptr;
  }
  // Sized as IMG_LoadSizedSVG_RW sizes it.
  float scale = 1.0f;
  if (width > 0 && height > 0) {
    const float scale_x = static_cast<float>(width) / image->width;
    const float scale_y = static_cast<float>(height) / image->height;
    scale = SDL_min(scale_x, scale_y);
  } else if (width > 0) {
    scale = static_cast<float>(width) / image->width;
  } else if (height > 0) {
    scale = static_cast<float>(height) / image->height;
  }
  state->scale = scale;
  // On the page, cleared a few rows at a time as the work's first step (or band by band), not
  // by SDL at once; natively SDL's own is quicker (its memory comes cleared from the system).
  const int surface_width = static_cast<int>(SDL_ceilf(image->width * scale));
  const int surface_height = static_cast<int>(SDL_ceilf(image->height * scale));
  if constexpr (kWorkerLaunch == std::launch::async) {
    state->surface =
        SDL_CreateRGBSurfaceWithFormat(0, surface_width, surface_height, 32, SDL_PIXELFORMAT_RGBA32);
    state->step = State::Step::shape;
  } else {
    state->surface = uncleared_surface(surface_width, surface_height);
  }
  if (!state->surface) return nullptr;
  state->rasterizer = rasterizer_for(state->surface);
  if (!state->rasterizer) {
    SDL_SetError("Couldn't create SVG rasterizer");
    return nullptr;
  }
  state->shape = image->shapes;
  return std::unique_ptr<SlicedSvg>(new SlicedSvg(std::move(state)));
}

bool SlicedSvg::advance(const std::function<bool()>& more) {
  while (!done()) {
    state_->work();
    if (state_->step == State::Step::rows || state_->step == State::Step::unpremultiply ||
        state_->step == State::Step::defringe || state_->step == State::Step::clear) {
      if (!more()) break;
    }
  }
  return done();
}

int SlicedSvg::width() const { return state_->surface ? state_->surface->w : 0; }

int SlicedSvg::height() const { return state_->surface ? state_->surface->h : 0; }

bool SlicedSvg::draw_band(int top, int bottom) const {
  if (!state_->not_begun()) return false;
  return state_->band(std::max(top, 0), std::min(bottom, height()));
}

void SlicedSvg::finish_bands() {
  if (!state_->not_begun()) return;
  for (int y = 0; y < height(); ++y) defringe_row(state_->surface, y);
  state_->step = State::Step::done;
}

bool SlicedSvg::done() const { return state_->step == State::Step::done; }

SDL_Surface* SlicedSvg::take() {
  if (!done()) return nullptr;
  return std::exchange(state_->surface, nullptr);
}

}  // namespace tambrik::platform::sdl
