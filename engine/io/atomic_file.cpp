/*
 * Replaces files through a synced temporary and a rename, moves damaged files aside under numbered
 * names and clears leftover temporaries. A write goes through CreateTemporary, WriteAll, fsync,
 * close, rename and SyncFolder in that order, so the target name never points to half-written
 * contents. CreateTemporary and RemoveStaleTemporaries share the marker and the six-character
 * ending; change both together.
 */
#include "engine/io/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

namespace engine::io {

namespace {

constexpr const char* kTemporaryMarker = ".tmp-";

std::string ErrorText(int error) { return std::strerror(error); }

// "a.txt" gives ".", "/a.txt" gives "/" and "/x/a.txt" gives "/x".
std::string FolderOf(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A rename is durable only once the folder entry itself reaches the disk.
void SyncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Best effort: the rename has already happened by now, so a failure here is not reported.
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool WriteAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // write may accept only part of the bytes, so the loop goes on from where it stopped; EINTR
    // means nothing was written and the call is repeated.
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Creates a new file "<path>.tmp-XXXXXX" (six random letters or digits) with the usual
// permissions of a new file, unlike mkstemp's owner-only ones.
int CreateTemporary(const std::string& path, std::string& temporary) {
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937 random{std::random_device{}()};
  // sizeof is 37 with the closing zero, so the last index is 35, the '9'.
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = path + kTemporaryMarker;
    for (int i = 0; i < 6; ++i) temporary += kAlphabet[pick(random)];
    // O_EXCL makes open fail with EEXIST when the name is taken, and only then is another name
    // tried. Any other error returns at once with errno set for the caller.
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool Fail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view contents, std::string* error) {
  std::string temporary;
  int fd = CreateTemporary(path, temporary);
  if (fd < 0) return Fail(error, "cannot create " + temporary + ": " + ErrorText(errno));
  auto fail = [&](const std::string& what) {
    // Saved first, since close and unlink can overwrite errno.
    int code = errno;
    if (fd >= 0) ::close(fd);
    ::unlink(temporary.c_str());
    return Fail(error, what + ": " + ErrorText(code));
  };
  if (!WriteAll(fd, contents)) return fail("cannot write " + temporary);
  // Without this sync the rename could reach the disk before the data, and a power cut would leave
  // a short or empty file under the real name.
  if (::fsync(fd) != 0) return fail("cannot sync " + temporary);
  int closed = ::close(fd);
  // Keeps fail from closing the number again, which another thread may already have been given.
  fd = -1;
  if (closed != 0) return fail("cannot close " + temporary);
  if (::rename(temporary.c_str(), path.c_str()) != 0)
    return fail("cannot rename " + temporary + " to " + path);
  SyncFolder(FolderOf(path));
  return true;
}

std::optional<std::string> KeepDamagedFile(const std::string& path, std::string* error) {
  for (int n = 1; n < 10000; ++n) {
    std::string aside = path + ".damaged-" + std::to_string(n);
    // RENAME_NOREPLACE fails instead of replacing an earlier damaged copy.
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) {
      SyncFolder(FolderOf(path));
      return aside;
    }
    if (errno == EEXIST) continue;
    // These two mean that the flag or the call is not supported, so the link below takes over. Any
    // other error is final, such as ENOENT when there is no file at path.
    if (errno != EINVAL && errno != ENOSYS) {
      if (error) *error = ErrorText(errno);
      return std::nullopt;
    }
    // File systems without RENAME_NOREPLACE: a hard link fails on an existing name too.
    if (::link(path.c_str(), aside.c_str()) == 0) {
      ::unlink(path.c_str());
      SyncFolder(FolderOf(path));
      return aside;
    }
    // The name is taken, so the next number is tried, as after the rename above.
    if (errno == EEXIST) continue;
    if (error) *error = ErrorText(errno);
    return std::nullopt;
  }
  if (error) *error = "no free name";
  return std::nullopt;
}

// Goes by name alone, so it would also remove the temporary of a write still in progress; call it
// when nobody is writing path.
void RemoveStaleTemporaries(const std::string& path) {
  const std::string folder = FolderOf(path);
  const std::string prefix = NameOf(path) + kTemporaryMarker;
  DIR* dir = ::opendir(folder.c_str());
  // A folder that cannot be opened is passed over silently.
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    // Exactly the names CreateTemporary gives: the prefix and six characters.
    if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0) {
      ::unlink((folder + "/" + name).c_str());
    }
  }
  ::closedir(dir);
}

}  // namespace engine::io
