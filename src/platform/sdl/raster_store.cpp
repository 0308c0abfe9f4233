#include "platform/sdl/raster_store.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <random>
#include <string>

#include "platform/sdl/regular_file.h"

namespace tambrik::platform::sdl {
namespace {

// The file: this magic (whose last two digits are the format's version), the width and the
// height as 32-bit numbers in this machine's order, then the pixels. A cache never leaves
// the machine that wrote it.
constexpr std::array<char, 8> kMagic = {'T', 'M', 'B', 'R', 'A', 'S', '0', '1'};
// A packed file: this magic and the same header, then runs, one after another, top row first,
// each a count of pixels and its kind as a LEB128 number (count * 4 + kind): pixels as they
// are (kLiteral, the count's 4 bytes each follow), the pixel a row above repeated (kUp), or
// the pixel before repeated (kLeft; after the end of a row, the next row's first pixels).
// Written only where it is smaller than the pixels as they are.
constexpr std::array<char, 8> kPackedMagic = {'T', 'M', 'B', 'R', 'U', 'N', '0', '1'};
constexpr std::size_t kHeaderBytes = kMagic.size() + 2 * sizeof(std::uint32_t);
enum Run : int { kLiteral = 0, kUp = 1, kLeft = 2 };
// Beyond this a picture is rasterized every time: a huge window must not fill the disk.
constexpr std::size_t kLargestKept = 32u << 20;

// A file being written is "<kept file>.<pid>-<number>.tmp", so that one a killed launch left
// can be told from one another game is writing right now.
constexpr std::string_view kTempSuffix = ".tmp";

std::size_t pixel_bytes(int width, int height) {
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

// The writer's pid in a temp file's name, or 0 when the name is not one of ours.
pid_t temp_owner(std::string_view name) {
  if (!name.ends_with(kTempSuffix)) return 0;
  name.remove_suffix(kTempSuffix.size());
  const std::size_t kept_end = name.rfind(".rgba.");
  if (kept_end == std::string_view::npos) return 0;
  name.remove_prefix(kept_end + 6);
  pid_t pid = 0;
  const auto [end, failed] = std::from_chars(name.data(), name.data() + name.size(), pid);
  if (failed != std::errc() || end == name.data() + name.size() || *end != '-' || pid <= 0) return 0;
  return pid;
}

// Writes all of `bytes`, however the system splits the write; false when it fails.
bool write_all(int fd, const void* data, std::size_t bytes) {
  const auto* at = static_cast<const char*>(data);
  while (bytes > 0) {
    const ssize_t n = ::write(fd, at, bytes);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    bytes -= static_cast<std::size_t>(n);
  }
  return true;
}

RasterStore::Keeper the_keeper;

std::uint32_t pixel_at(const std::uint8_t* rgba, std::size_t i) {
  std::uint32_t p;
  std::memcpy(&p, rgba + 4 * i, sizeof p);
  return p;
}

void put_number(std::string& out, std::uint64_t n) {
  for (; n >= 0x80; n >>= 7) out.push_back(static_cast<char>((n & 0x7F) | 0x80));
  out.push_back(static_cast<char>(n));
}

// The runs of `rgba` (rows of `width` pixels): at each pixel the longer of the pixels repeated
// from the row above and the pixel before repeated, where either covers two or more; the
// others as they are. Empty when that would be no smaller than the pixels.
std::string pack(std::span<const std::uint8_t> rgba, int width) {
  const std::size_t n = rgba.size() / 4;
  const auto w = static_cast<std::size_t>(width);
  const std::uint8_t* p = rgba.data();
  std::string out;
  std::size_t literal = 0;  // where pixels as they are began
  const auto flush = [&](std::size_t end) {
    if (end == literal) return;
    put_number(out, (end - literal) * 4 + kLiteral);
    out.append(reinterpret_cast<const char*>(p + 4 * literal), 4 * (end - literal));
  };
  for (std::size_t i = 0; i < n;) {
    std::size_t up = 0;
    if (i >= w) {
      while (i + up < n && std::memcmp(p + 4 * (i + up), p + 4 * (i + up - w), 4) == 0) ++up;
    }
    std::size_t left = 0;
    if (i >= 1) {
      const std::uint32_t before = pixel_at(p, i - 1);
      while (i + left < n && pixel_at(p, i + left) == before) ++left;
    }
    const std::size_t run = std::max(up, left);
    if (run < 2) {
      ++i;
      continue;
    }
    flush(i);
    put_number(out, run * 4 + (up >= left ? kUp : kLeft));
    i += run;
    literal = i;
    if (out.size() >= rgba.size()) return {};
  }
  flush(n);
  if (out.size() >= rgba.size()) return {};
  return out;
}

}  // namespace

void RasterStore::set_keeper(Keeper keeper) { the_keeper = keeper; }

void RasterStore::taken(const std::filesystem::path& file) {
  if (the_keeper.taken && !file.empty()) the_keeper.taken(file.c_str());
}

void RasterStore::let_go(const std::filesystem::path& file) {
  if (the_keeper.let_go && !file.empty()) the_keeper.let_go(file.c_str());
}

std::uint64_t RasterStore::hash(std::span<const char> bytes) {
  std::uint64_t h = 14695981039346656037ull;
  for (char c : bytes) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return h;
}

std::filesystem::path RasterStore::file(const Key& key) const {
  char source[17];
  std::snprintf(source, sizeof source, "%016llx", static_cast<unsigned long long>(key.source));
  return folder_ / (std::string(key.look) + "-" + std::to_string(key.width) + "x" +
                    std::to_string(key.height) + "-" + source + ".rgba");
}

bool RasterStore::has(const Key& key) const {
  std::error_code error;
  return !folder_.empty() && std::filesystem::is_regular_file(file(key), error);
}

std::optional<RasterStore::Pixels> RasterStore::load(const Key& key) const {
  Pixels pixels;
  const bool read = load_into(key, [&pixels](int width, int height) {
    pixels = {width, height, std::vector<std::uint8_t>(pixel_bytes(width, height))};
    return pixels.rgba.data();
  });
  if (!read) return std::nullopt;
  return pixels;
}

std::optional<RasterStore::Rows> RasterStore::open(const Key& key) const {
  if (folder_.empty() || key.width <= 0 || key.height <= 0) return std::nullopt;
  // Never more than the size asked for, so a foreign file cannot make a huge allocation; a
  // packed file is smaller than its pixels.
  std::string error;
  const std::size_t limit = kHeaderBytes + std::min(pixel_bytes(key.width, key.height), kLargestKept);
  std::optional<RegularFile> in = RegularFile::open(file(key), limit, error);
  std::array<char, kHeaderBytes> header;
  if (!in || !in->read(header.data(), header.size())) return std::nullopt;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::memcpy(&width, header.data() + kMagic.size(), sizeof width);
  std::memcpy(&height, header.data() + kMagic.size() + sizeof width, sizeof height);
  const bool raw = std::equal(kMagic.begin(), kMagic.end(), header.begin());
  const bool packed = std::equal(kPackedMagic.begin(), kPackedMagic.end(), header.begin());
  if ((!raw && !packed) || width == 0 || height == 0 || width > static_cast<std::uint32_t>(key.width) ||
      height > static_cast<std::uint32_t>(key.height))
    return std::nullopt;
  Rows rows;
  rows.width_ = static_cast<int>(width);
  rows.height_ = static_cast<int>(height);
  const std::size_t bytes = pixel_bytes(rows.width_, rows.height_);
  if (raw) {
    // Torn, or longer than its header says: not ours.
    if (in->size() != kHeaderBytes + bytes) return std::nullopt;
    rows.file_.emplace(std::move(*in));
    return rows;
  }
  if (in->size() <= kHeaderBytes || in->size() >= kHeaderBytes + bytes) return std::nullopt;
  rows.runs_.resize(in->size() - kHeaderBytes);
  if (!in->read(rows.runs_.data(), rows.runs_.size())) return std::nullopt;
  rows.above_.resize(static_cast<std::size_t>(rows.width_) * 4);
  return rows;
}

bool RasterStore::Rows::read(std::uint8_t* into, int count) {
  if (count < 0 || count > height_ - done_) return false;
  const bool read = file_ ? file_->read(into, pixel_bytes(width_, count)) : unpack(into, count);
  if (!read) {
    done_ = height_;  // nothing more from a torn file
    return false;
  }
  done_ += count;
  return true;
}

bool RasterStore::Rows::unpack(std::uint8_t* into, int count) {
  const auto w = static_cast<std::size_t>(width_);
  for (int y = 0; y < count; ++y) {
    std::uint8_t* row = into + static_cast<std::size_t>(y) * w * 4;
    const std::uint8_t* above = y > 0 ? row - w * 4 : above_.data();
    const bool first_row = done_ == 0 && y == 0;
    for (std::size_t x = 0; x < w;) {
      if (left_ == 0) {  // the next run
        std::uint64_t number = 0;
        for (int shift = 0;; shift += 7) {
          if (at_ >= runs_.size() || shift > 56) return false;
          const auto byte = static_cast<std::uint8_t>(runs_[at_++]);
          number |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
          if (!(byte & 0x80)) break;
        }
        kind_ = static_cast<int>(number & 3);
        left_ = number >> 2;
        if (left_ == 0 || kind_ > kLeft || (kind_ == kUp && first_row) ||
            (kind_ == kLeft && first_row && x == 0))
          return false;
        if (kind_ == kLeft) fill_ = pixel_at(x > 0 ? row : above, x > 0 ? x - 1 : w - 1);
      }
      const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left_, w - x));
      if (kind_ == kLiteral) {
        if (runs_.size() - at_ < 4 * n) return false;
        std::memcpy(row + 4 * x, runs_.data() + at_, 4 * n);
        at_ += 4 * n;
      } else if (kind_ == kUp) {
        std::memcpy(row + 4 * x, above + 4 * x, 4 * n);
      } else {
        // The pixel, then what is filled so far copied after itself: a few copies for a long run.
        std::uint8_t* to = row + 4 * x;
        std::memcpy(to, &fill_, 4);
        for (std::size_t filled = 1; filled < n;) {
          const std::size_t more = std::min(filled, n - filled);
          std::memcpy(to + 4 * filled, to, 4 * more);
          filled += more;
        }
      }
      x += n;
      left_ -= n;
    }
  }
  if (count > 0) std::memcpy(above_.data(), into + static_cast<std::size_t>(count - 1) * w * 4, w * 4);
  // The last row: nothing may be left over, or the file is not what its header says.
  return done_ + count < height_ || (left_ == 0 && at_ == runs_.size());
}

bool RasterStore::load_into(const Key& key,
                            const std::function<std::uint8_t*(int width, int height)>& into) const {
  std::optional<Rows> rows = open(key);
  if (!rows) return false;
  std::uint8_t* bytes = into(rows->width(), rows->height());
  return bytes && rows->read(bytes, rows->height());
}

void RasterStore::sweep() const {
  if (folder_.empty()) return;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder_, error);
       !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    const pid_t owner = temp_owner(it->path().filename().string());
    if (owner == 0 || owner == ::getpid()) continue;
    std::error_code ignored;
    if (::kill(owner, 0) != 0 && errno == ESRCH) std::filesystem::remove(it->path(), ignored);
  }
}

void RasterStore::save(const Key& key, int width, int height, std::span<const std::uint8_t> rgba) const {
  const std::size_t bytes = pixel_bytes(width, height);
  if (folder_.empty() || width <= 0 || height <= 0 || rgba.size() != bytes || bytes > kLargestKept) return;
  std::error_code error;
  std::filesystem::create_directories(folder_, error);
  const std::filesystem::path target = file(key);
  // Written aside and renamed over, so a reader sees the old file or the new one, whole.
  static thread_local std::mt19937_64 random{std::random_device{}()};
  std::filesystem::path temporary = target;
  temporary += "." + std::to_string(::getpid()) + "-" + std::to_string(random()) + std::string(kTempSuffix);
  const std::string runs = packed_ ? pack(rgba, width) : std::string();
  {
    // The header, then the pixels in one write: a file system in memory (a page's) grows
    // the file once for them, where a stream's buffer-sized writes would grow it again and
    // again, copying it each time.
    std::array<char, kHeaderBytes> header;
    const auto w = static_cast<std::uint32_t>(width);
    const auto h = static_cast<std::uint32_t>(height);
    std::memcpy(header.data(), runs.empty() ? kMagic.data() : kPackedMagic.data(), kMagic.size());
    std::memcpy(header.data() + kMagic.size(), &w, sizeof w);
    std::memcpy(header.data() + kMagic.size() + sizeof w, &h, sizeof h);
    const int out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) return;
    const bool written =
        write_all(out, header.data(), header.size()) &&
        (runs.empty() ? write_all(out, rgba.data(), bytes) : write_all(out, runs.data(), runs.size()));
    if (::close(out) != 0 || !written) {
      std::filesystem::remove(temporary, error);
      return;
    }
  }
  std::filesystem::rename(temporary, target, error);
  if (error) {
    std::filesystem::remove(temporary, error);
    return;
  }
  // The look's files for other sizes or older art go: one file per look at most.
  const std::string prefix = std::string(key.look) + "-";
  std::filesystem::directory_iterator it(folder_, error);
  for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    const std::filesystem::path& path = it->path();
    const std::string name = path.filename().string();
    const std::size_t size_end = name.find('-', prefix.size());
    const bool same_look = name.starts_with(prefix) && name.ends_with(".rgba") &&
                           size_end != std::string::npos &&
                           name.find_first_not_of("0123456789x", prefix.size()) == size_end;
    std::error_code ignored;
    if (same_look && path != target) std::filesystem::remove(path, ignored);
  }
}

}  // namespace tambrik::platform::sdl
