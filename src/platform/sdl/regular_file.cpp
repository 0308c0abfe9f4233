/*
 * Opens a file and judges its type and size on the descriptor itself, so what was checked is what
 * gets read. The descriptor then belongs to the object until destruction. The whole-file reader
 * builds on this and holds the file to the size seen at opening.
 */
#include "platform/sdl/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tambrik::platform::sdl {
namespace {

// A larger unit is used only when it divides evenly: 4194304 gives "4 MiB", 1536 stays "1536
// bytes".
std::string size_text(std::size_t bytes) {
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace

std::optional<RegularFile> RegularFile::open(const std::filesystem::path& file, std::size_t limit,
                                             std::string& error) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = "not a regular file";
    ::close(fd);
    return std::nullopt;
  }
  if (st.st_size < 0 || static_cast<std::uintmax_t>(st.st_size) > limit) {
    error = "larger than " + size_text(limit);
    ::close(fd);
    return std::nullopt;
  }
  return RegularFile(fd, static_cast<std::size_t>(st.st_size));
}

RegularFile::~RegularFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool RegularFile::read(void* into, std::size_t bytes) {
  auto* at = static_cast<char*>(into);
  while (bytes > 0) {
    const ssize_t n = ::read(fd_, at, bytes);
    if (n < 0 && errno == EINTR) continue;
    // Zero means end of file: with bytes still owed, that fails just as a read error does.
    if (n <= 0) return false;
    at += n;
    bytes -= static_cast<std::size_t>(n);
  }
  return true;
}

std::optional<std::string> read_regular_file(const std::filesystem::path& file, std::size_t limit,
                                             std::string& error) {
  std::optional<RegularFile> opened = RegularFile::open(file, limit, error);
  if (!opened) return std::nullopt;
  std::string bytes(opened->size(), '\0');
  char extra = 0;
  // Both directions of change are caught: 10 bytes shrunk to 9 fail the first read, while 10 grown
  // to 11 let the extra byte through.
  if (!opened->read(bytes.data(), bytes.size()) || opened->read(&extra, 1)) {
    error = "it changed while it was read";
    return std::nullopt;
  }
  return bytes;
}

}  // namespace tambrik::platform::sdl
