#include "engine/io/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace engine::io {

namespace {
std::atomic<unsigned> tempCounter{0};

bool Fail(std::string* error, const std::string& what) {
  if (error) *error = what + ": " + std::strerror(errno);
  return false;
}
}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view contents, std::string* error) {
  namespace fs = std::filesystem;
  fs::path target(path);
  fs::path dir = target.parent_path();
  std::error_code ec;
  if (!dir.empty()) fs::create_directories(dir, ec);
  fs::path temp = target;
  temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(tempCounter.fetch_add(1));
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return Fail(error, "cannot create " + temp.string());
  const char* p = contents.data();
  std::size_t left = contents.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(error, "cannot write " + temp.string());
      ::close(fd);
      ::unlink(temp.c_str());
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) {
    Fail(error, "cannot sync " + temp.string());
    ::close(fd);
    ::unlink(temp.c_str());
    return false;
  }
  if (::close(fd) != 0) {
    Fail(error, "cannot close " + temp.string());
    ::unlink(temp.c_str());
    return false;
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    Fail(error, "cannot rename " + temp.string() + " to " + target.string());
    ::unlink(temp.c_str());
    return false;
  }
  int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

std::string KeepDamagedFile(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (int i = 1; i < 10000; ++i) {
    std::string candidate = path + (i == 1 ? ".damaged" : ".damaged-" + std::to_string(i));
    if (fs::exists(candidate, ec)) continue;
    // link + unlink never replaces an existing file, unlike rename.
    if (::link(path.c_str(), candidate.c_str()) == 0) {
      ::unlink(path.c_str());
      return candidate;
    }
    if (errno == EEXIST) continue;
    fs::rename(path, candidate, ec);
    return ec ? std::string() : candidate;
  }
  return {};
}

}  // namespace engine::io
