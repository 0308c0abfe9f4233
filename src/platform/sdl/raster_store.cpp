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
constexpr std::size_t kHeaderBytes = kMagic.size() + 2 * sizeof(std::uint32_t);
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

bool RasterStore::load_into(const Key& key,
                            const std::function<std::uint8_t*(int width, int height)>& into) const {
  if (folder_.empty() || key.width <= 0 || key.height <= 0) return false;
  // Never more than the size asked for, so a foreign file cannot make a huge allocation.
  std::string error;
  const std::size_t limit = kHeaderBytes + std::min(pixel_bytes(key.width, key.height), kLargestKept);
  std::optional<RegularFile> in = RegularFile::open(file(key), limit, error);
  std::array<char, kHeaderBytes> header;
  if (!in || !in->read(header.data(), header.size())) return false;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::memcpy(&width, header.data() + kMagic.size(), sizeof width);
  std::memcpy(&height, header.data() + kMagic.size() + sizeof width, sizeof height);
  if (!std::equal(kMagic.begin(), kMagic.end(), header.begin()) || width == 0 || height == 0 ||
      width > static_cast<std::uint32_t>(key.width) || height > static_cast<std::uint32_t>(key.height))
    return false;
  const auto w = static_cast<int>(width);
  const auto h = static_cast<int>(height);
  // Torn, or longer than its header says: not ours.
  if (in->size() != kHeaderBytes + pixel_bytes(w, h)) return false;
  std::uint8_t* bytes = into(w, h);
  return bytes && in->read(bytes, pixel_bytes(w, h));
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
  {
    // The header, then the pixels in one write: a file system in memory (a page's) grows
    // the file once for them, where a stream's buffer-sized writes would grow it again and
    // again, copying it each time.
    std::array<char, kHeaderBytes> header;
    const auto w = static_cast<std::uint32_t>(width);
    const auto h = static_cast<std::uint32_t>(height);
    std::memcpy(header.data(), kMagic.data(), kMagic.size());
    std::memcpy(header.data() + kMagic.size(), &w, sizeof w);
    std::memcpy(header.data() + kMagic.size() + sizeof w, &h, sizeof h);
    const int out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) return;
    const bool written = write_all(out, header.data(), header.size()) && write_all(out, rgba.data(), bytes);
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
