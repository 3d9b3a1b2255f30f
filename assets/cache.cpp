/*
 * Keeps downloaded assets on disk, each paired with a small metadata file holding its version,
 * MIME type and extension. Nothing is held in memory: a query reads the metadata again and joins
 * the recorded extension to the base path to get the real file name. Lookups, moves, deletions and
 * listings all read through LoadFileMeta, so they agree on what counts as cached. An asset must be
 * on disk before its metadata is created. The URL functions turn the URL into a base path with
 * TemporaryBaseName and then follow the same route.
 */
#include "assets/cache.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "assets/temporary_file_name.h"
#include "engine/app/application.h"
#include "engine/io/atomic_file.h"
#include "framework/logger/log.h"

namespace Quorvex::Assets {

namespace fs = std::filesystem;

namespace {

constexpr const char* kMeta = ".meta";

// None means the file could not be opened; an empty file gives an empty string instead, and
// LoadFileMeta tells the two apart.
std::optional<std::string> ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The error_code overload makes a missing or unreadable path answer false instead of throwing.
bool IsFile(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

// Only the last extension goes: "Temp/a.b.png" becomes "Temp/a.b". The folder part is kept, and a
// name without an extension comes back unchanged.
std::string StripExtension(const std::string& path) {
  fs::path p(path);
  if (!p.has_extension()) return path;
  return (p.parent_path() / p.stem()).generic_string();
}

}  // namespace

std::string Cache::Root() { return engine::Application::persistentDataPath(); }

std::string Cache::Absolute(const std::string& relativePath, const std::string& folder) {
  // Expects relativePath without a leading '/', because joining an absolute path would discard the
  // folder.
  return (fs::path(folder.empty() ? Root() : folder) / relativePath).generic_string();
}

std::optional<AssetMetadata> Cache::LoadFileMeta(const std::string& relativePath, const std::string& folder) {
  const std::string path = Absolute(relativePath + kMeta, folder);
  auto text = ReadText(path);
  if (!text) return std::nullopt;
  // Empty metadata counts as absent and is not treated as damaged, so nothing is kept aside or
  // logged.
  if (text->empty()) return std::nullopt;
  auto meta = AssetMetadata::FromJson(*text);
  if (!meta) {
    std::string error;
    auto aside = engine::io::KeepDamagedFile(path, &error);
    // When the file could not be kept aside, the message carries the error in place of the new
    // name.
    Log::WarningFormat("Damaged asset metadata {0} kept aside as {1}", path, aside.value_or(error));
  }
  return meta;
}

// Does not check that the resulting file exists; ContainsFile does that.
std::string Cache::ResolveFile(const std::string& relativePath, const std::string& folder) {
  if (auto meta = LoadFileMeta(relativePath, folder)) return relativePath + meta->fileExtension;
  return relativePath;
}

bool Cache::ContainsFile(const std::string& relativePath, const std::string& folder) {
  auto meta = LoadFileMeta(relativePath, folder);
  return meta && IsFile(Absolute(relativePath + meta->fileExtension, folder));
}

std::uint32_t Cache::GetFileVersion(const std::string& relativePath) {
  auto meta = LoadFileMeta(relativePath);
  if (!meta) throw FileNotFoundException("File \"" + relativePath + "\" could not be found in cache.");
  return meta->fileVersion;
}

bool Cache::IsCachedVersionUpToDate(const std::string& relativePath, std::uint32_t requiredVersion) {
  // Checked first because GetFileVersion throws when there is no metadata.
  if (!ContainsFile(relativePath)) return false;
  const std::uint32_t version = GetFileVersion(relativePath);
  // With version 2 on disk, a required 1 passes with this warning, a required 2 passes silently
  // and a required 3 fails.
  if (version > requiredVersion)
    Log::WarningFormat(
        "Cached resource '{0}' version is higher than required. It can cause unexpected error in future "
        "updates.",
        relativePath);
  return version >= requiredVersion;
}

AssetMetadata Cache::CreateFileMeta(const std::string& relativePath, std::uint32_t version,
                                    const std::string& mimeType, const std::string& fileExtension) {
  const std::string file = Absolute(relativePath + fileExtension);
  // The asset must already be in place, so metadata is not written for a file that never arrived.
  if (!IsFile(file))
    throw InvalidOperationException("Meta file cannot be created for non existing file: \"" + file + "\".");
  AssetMetadata meta{version, mimeType, fileExtension};
  if (!SaveFileMeta(relativePath, meta))
    throw InvalidOperationException("Meta file cannot be written for \"" + file + "\".");
  return meta;
}

bool Cache::SaveFileMeta(const std::string& relativePath, const AssetMetadata& meta) {
  std::string error;
  if (engine::io::WriteFileAtomically(Absolute(relativePath + kMeta), meta.ToJson(), &error)) return true;
  Log::ErrorFormat("Could not write asset metadata for {0}: {1}", relativePath, error);
  return false;
}

bool Cache::MoveFile(const std::string& oldPath, const std::string& newPath, const std::string& folder) {
  auto meta = LoadFileMeta(oldPath, folder);
  if (!meta) return false;
  const std::string oldFile = Absolute(oldPath + meta->fileExtension, folder);
  if (!IsFile(oldFile)) return false;
  const std::string newFile = Absolute(newPath + meta->fileExtension, folder);
  std::error_code ec;
  // An error here is not examined by itself: the rename below resets ec, and fails in turn if the
  // target folder is missing.
  fs::create_directories(fs::path(newFile).parent_path(), ec);
  fs::rename(oldFile, newFile, ec);
  if (ec) {
    Log::ErrorFormat("Could not move cached file {0} to {1}: {2}", oldFile, newFile, ec.message());
    return false;
  }
  // The metadata moves unchanged, since it records only the extension and not the base name.
  fs::rename(Absolute(oldPath + kMeta, folder), Absolute(newPath + kMeta, folder), ec);
  if (ec) {
    Log::ErrorFormat("Could not move cached metadata of {0}: {1}", oldPath, ec.message());
    return false;
  }
  return true;
}

void Cache::DeleteFile(const std::string& relativePath, bool deleteEmptyParentDirectories) {
  std::error_code ec;
  // Stays as given when the caller passed the file's own path, or when the metadata cannot be
  // read.
  std::string file = relativePath;
  if (IsFile(Absolute(relativePath + kMeta))) {
    // A base path: the file is the one its metadata names.
    if (auto meta = LoadFileMeta(relativePath)) file = relativePath + meta->fileExtension;
    // Removed only after it has been read above, as it is the sole record of the file's extension.
    fs::remove(Absolute(relativePath + kMeta), ec);
  } else {
    // Given "Temp/pic_1.jpg", there is no "Temp/pic_1.jpg.meta", so the extension is stripped to
    // reach "Temp/pic_1.meta".
    fs::remove(Absolute(StripExtension(relativePath) + kMeta), ec);
  }
  fs::remove(Absolute(file), ec);
  if (deleteEmptyParentDirectories) RemoveEmptyParentDirectories(relativePath);
}

void Cache::RemoveEmptyParentDirectories(const std::string& relativePath) {
  const fs::path root = fs::path(Root()).lexically_normal();
  fs::path dir = fs::path(Absolute(relativePath)).lexically_normal().parent_path();
  // Each step up shortens the path, so the length test ends the walk at the root's level even if
  // the root is spelled with a trailing '/' and the comparison misses.
  while (!dir.empty() && dir != root && dir.string().size() > root.string().size()) {
    std::error_code ec;
    // The first folder that still holds something ends the walk, as its parents cannot be empty
    // either.
    if (!fs::is_directory(dir, ec) || !fs::is_empty(dir, ec) || ec) return;
    if (!fs::remove(dir, ec) || ec) return;  // access, not-found and I/O errors end the walk quietly
    dir = dir.parent_path();
  }
}

std::optional<std::chrono::system_clock::time_point> Cache::GetLastAccessTimeToFile(
    const std::string& relativePath) {
  struct stat st {};
  if (::stat(Absolute(relativePath).c_str(), &st) != 0) return std::nullopt;
  return std::chrono::system_clock::time_point(std::chrono::seconds(st.st_atim.tv_sec) +
                                               std::chrono::nanoseconds(st.st_atim.tv_nsec));
}

void Cache::TouchAccessTime(const std::string& relativePath) {
  // The first entry is the access time, set to now; the second is the modification time, left as
  // it was.
  struct timespec times[2] = {{0, UTIME_NOW}, {0, UTIME_OMIT}};
  ::utimensat(AT_FDCWD, Absolute(relativePath).c_str(), times, 0);
}

std::vector<Cache::Entry> Cache::GetEntriesInDirectory(const std::string& relativePath) {
  std::vector<Entry> out;
  const fs::path root(Root());
  const fs::path dir = root / relativePath;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return out;
  // Paths are collected before any metadata is loaded, because loading a damaged file puts a new
  // file in the folder, which would disturb a running directory walk.
  std::vector<fs::path> metas;
  for (auto it = fs::recursive_directory_iterator(dir, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file(ec) && it->path().extension() == kMeta && it->file_size(ec) > 0)
      metas.push_back(it->path());
  // Directory order is unspecified, so sorting makes the result repeatable.
  std::sort(metas.begin(), metas.end());
  for (const auto& m : metas) {
    // Made relative to the data folder and not to the listed one, so the result can be passed
    // straight back to the other methods.
    std::string base = fs::relative(m, root, ec).generic_string();
    // Cannot underflow: the filter above accepted only names ending in ".meta".
    base.resize(base.size() - std::string_view(kMeta).size());
    auto meta = LoadFileMeta(base);
    if (!meta) continue;
    out.push_back({base, base + meta->fileExtension});
  }
  return out;
}

std::vector<std::string> Cache::GetFilesInDirectory(const std::string& relativePath) {
  std::vector<std::string> out;
  for (auto& e : GetEntriesInDirectory(relativePath)) out.push_back(e.filePath);
  return out;
}

std::optional<std::string> Cache::GetCachedFilePathForUrl(const std::string& url, std::uint32_t version,
                                                          bool& isUpToDate) {
  // Set before the early returns, so the caller has a defined value even when nothing is found.
  isUpToDate = false;
  const std::string base = TemporaryBaseName(url);
  auto meta = LoadFileMeta(base);
  if (!meta) return std::nullopt;
  const std::string file = base + meta->fileExtension;
  if (!IsFile(Absolute(file))) return std::nullopt;
  if (meta->fileVersion > version)
    Log::WarningFormat(
        "Cached resource for URL '{0}' version is higher than required. It can cause unexpected error in "
        "future "
        "updates.",
        url);
  // An outdated file still has its path returned: version 2 on disk against a required 3 gives the
  // path and false.
  isUpToDate = meta->fileVersion >= version;
  return file;
}

// Without metadata this is the bare base path, with no extension.
std::string Cache::GetTemporaryFilePath(const std::string& url) {
  return ResolveFile(TemporaryBaseName(url));
}

}  // namespace Quorvex::Assets
