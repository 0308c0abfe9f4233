// Files the window backend reads from disk (art, fonts, kept rasters) opened the way the
// records are: never blocking on the open (a FIFO planted under the name must not hang the
// game), regular files only, and no bigger than their kind can be. POSIX only.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace tambrik::platform::sdl {

class RegularFile {
 public:
  // The file, open for reading; nullopt, with why in `error` ("not a regular file",
  // "larger than 4 MiB", the system's reason), when it is missing, no regular file or
  // bigger than `limit` bytes.
  static std::optional<RegularFile> open(const std::filesystem::path& file, std::size_t limit,
                                         std::string& error);
  ~RegularFile();
  RegularFile(RegularFile&& other) noexcept : fd_(other.fd_), size_(other.size_) { other.fd_ = -1; }
  RegularFile& operator=(RegularFile&&) = delete;
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;

  std::size_t size() const { return size_; }  // as it was when opened
  // Exactly `bytes` bytes into `into`; false when the file ends before or a read fails.
  bool read(void* into, std::size_t bytes);

 private:
  RegularFile(int fd, std::size_t size) : fd_(fd), size_(size) {}
  int fd_;
  std::size_t size_;
};

// The whole file, opened as above; nullopt, with why in `error`, when it cannot be, or when
// it changed size while it was read.
std::optional<std::string> read_regular_file(const std::filesystem::path& file, std::size_t limit,
                                             std::string& error);

}  // namespace tambrik::platform::sdl
