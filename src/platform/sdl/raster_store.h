// Rasterized pictures kept on disk between launches, so that a later start reads the
// background in instead of rasterizing it again. One file per look, named by the size
// asked for and a hash of the look's SVG: a new window size or new art is simply a
// miss, and its file replaces the look's old one. Best effort, as a cache should be:
// a missing, torn or foreign file is a miss, a failed write is silent, and a file is
// only ever replaced whole. A store may write its files packed (runs of pixels repeated
// from the left or from the row above), a sixth of the bytes or less for our art, where
// the files live in memory (a page's file system); either kind is read back. Standard
// library and POSIX only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdl/regular_file.h"

namespace tambrik::platform::sdl {

class RasterStore {
 public:
  // An empty folder keeps nothing. The folder is made on the first save. `packed`: files are
  // written packed where that makes them smaller.
  explicit RasterStore(std::filesystem::path folder, bool packed = false)
      : folder_(std::move(folder)), packed_(packed) {}

  struct Key {
    std::string_view look;
    int width;  // the size asked for, in pixels
    int height;
    std::uint64_t source;  // hash of the look's SVG
  };
  struct Pixels {
    int width = 0;  // as rasterized: the SVG kept in proportion within the size asked for
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height pixels, 4 bytes each, row by row
  };

  // A kept raster read back a few rows at a time, top to bottom, so that the whole of it
  // need never be held at once.
  class Rows {
   public:
    int width() const { return width_; }
    int height() const { return height_; }
    // The next `count` rows into `into`, `width() * 4` bytes each, one after another; false
    // when the file turns out torn or foreign (or there are not that many rows left).
    bool read(std::uint8_t* into, int count);

   private:
    friend class RasterStore;
    bool unpack(std::uint8_t* into, int count);
    int width_ = 0;
    int height_ = 0;
    int done_ = 0;                     // rows read
    std::optional<RegularFile> file_;  // where the raw pixels are read from
    // Packed: the runs, where the next one starts, what is left of the one under way.
    std::string runs_;
    std::size_t at_ = 0;
    std::uint64_t left_ = 0;
    int kind_ = 0;
    std::uint32_t fill_ = 0;
    std::vector<std::uint8_t> above_;  // the last row read, for the next read's first row
  };
  // The kept file for `key`, open at its first row; nullopt when nothing sound is kept.
  std::optional<Rows> open(const Key& key) const;

  std::optional<Pixels> load(const Key& key) const;
  // The same read straight into the width * height * 4 bytes `into` gives for the size found
  // (null: none); false when nothing sound is kept.
  bool load_into(const Key& key, const std::function<std::uint8_t*(int width, int height)>& into) const;
  bool keeps() const { return !folder_.empty(); }
  // Whether a file is kept for `key`; load may still find it torn or foreign.
  bool has(const Key& key) const;
  void save(const Key& key, const Pixels& pixels) const {
    save(key, pixels.width, pixels.height, pixels.rgba);
  }
  // The same from pixels held elsewhere (a surface's, whose rows lie one after another).
  void save(const Key& key, int width, int height, std::span<const std::uint8_t> rgba) const;
  // Removes the half-written files of launches that were killed while saving; those of a
  // game still running are left to it.
  void sweep() const;

  // FNV-1a, 64 bits.
  static std::uint64_t hash(std::span<const char> bytes);

  // The file kept for `key`.
  std::filesystem::path file(const Key& key) const;

  // Where the kept files live on elsewhere as well (a page's IndexedDB), the folder need not
  // hold the pixels of a picture the game holds as textures: the keeper hears when the game
  // has made a file's picture and when it let it go, and may empty the file in between (an
  // empty file reads as a miss) and fill it again after. One keeper for the process; none
  // natively, where the files are on disk.
  struct Keeper {
    void (*taken)(const char* file) = nullptr;
    void (*let_go)(const char* file) = nullptr;
  };
  static void set_keeper(Keeper keeper);
  static void taken(const std::filesystem::path& file);
  static void let_go(const std::filesystem::path& file);

 private:
  std::filesystem::path folder_;
  bool packed_ = false;
};

}  // namespace tambrik::platform::sdl
