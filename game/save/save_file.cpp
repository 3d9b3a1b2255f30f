/*
 * Wraps replacing, reading and setting aside save files so that failures come back as text.
 * Reading is done here in one loop that gathers the whole content before returning it; the other
 * operations forward to engine::io.
 */
#include "game/save/save_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/io/atomic_file.h"

namespace {

constexpr std::size_t kMaxFileSize = 16u << 20;

std::string ErrorText(int error) { return std::strerror(error); }

}  // namespace

std::string SaveFile::Replace(const std::string& path, std::span<const std::uint8_t> bytes) {
  std::string error;
  engine::io::WriteFileAtomically(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, &error);
  return error;
}

std::optional<std::vector<std::uint8_t>> SaveFile::Read(const std::string& path, std::string& error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = ErrorText(errno);
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes;
  std::uint8_t buffer[4096];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      // A signal can interrupt read before it delivers a byte; nothing is lost, so the same read
      // is tried again.
      if (errno == EINTR) continue;
      // Taken before close, which may overwrite errno.
      error = ErrorText(errno);
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    // Checked before appending: content of exactly 16777216 bytes (16 << 20) passes, one byte more
    // fails and what was gathered is dropped.
    if (bytes.size() + static_cast<std::size_t>(n) > kMaxFileSize) {
      error = "larger than any save file";
      ::close(fd);
      return std::nullopt;
    }
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  ::close(fd);
  return bytes;
}

std::optional<std::string> SaveFile::KeepAside(const std::string& path, std::string& error) {
  return engine::io::KeepDamagedFile(path, &error);
}

void SaveFile::RemoveStaleTemporaries(const std::string& path) { engine::io::RemoveStaleTemporaries(path); }
