#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "assets/asset_metadata.h"
#include "framework/core/exceptions.h"

namespace Quorvex::Assets {

class FileNotFoundException : public Exception {
 public:
  explicit FileNotFoundException(const std::string& message) : Exception(message) {}
  const char* TypeName() const noexcept override { return "System.IO.FileNotFoundException"; }
};

// The asset file cache below the persistent data folder (or a given folder). A cached file is
// addressed by its base path (no extension); its metadata is "<base>.meta" and the file itself is
// "<base><recorded extension>". Paths are relative to the folder and use '/'. Main thread.
class Cache {
 public:
  // The persistent data folder.
  static std::string Root();
  static std::string Absolute(const std::string& relativePath, const std::string& folder = {});

  // Both the metadata and the file it names exist.
  static bool ContainsFile(const std::string& relativePath, const std::string& folder = {});
  // The recorded version; FileNotFoundException when there is no metadata.
  static std::uint32_t GetFileVersion(const std::string& relativePath);
  // Cached and recorded at requiredVersion or higher (higher is logged as a warning).
  static bool IsCachedVersionUpToDate(const std::string& relativePath, std::uint32_t requiredVersion);
  // Writes the metadata of an existing file (InvalidOperationException when the file is missing).
  static AssetMetadata CreateFileMeta(const std::string& relativePath, std::uint32_t version,
                                      const std::string& mimeType, const std::string& fileExtension);
  // Replaces "<base>.meta" atomically; false (logged) when it cannot be written.
  static bool SaveFileMeta(const std::string& relativePath, const AssetMetadata& meta);
  // The metadata, or none. A damaged metadata file is kept aside as "<name>.damaged-N" (logged).
  static std::optional<AssetMetadata> LoadFileMeta(const std::string& relativePath,
                                                   const std::string& folder = {});
  // The file a base path names: "<base><extension>" when its metadata exists, else the base.
  static std::string ResolveFile(const std::string& relativePath, const std::string& folder = {});
  // Moves a cached file and its metadata to a new base path, only when both exist.
  static bool MoveFile(const std::string& oldPath, const std::string& newPath,
                       const std::string& folder = {});
  // Deletes a file (by its own path or its base path) and its metadata; optionally the parent
  // folders that are left empty.
  static void DeleteFile(const std::string& relativePath, bool deleteEmptyParentDirectories);
  // Removes the file's parent folders upward while they are empty (never the data folder).
  static void RemoveEmptyParentDirectories(const std::string& relativePath);
  static std::optional<std::chrono::system_clock::time_point> GetLastAccessTimeToFile(
      const std::string& relativePath);
  // Marks a file as read now (the temporary cache drops files by their last access).
  static void TouchAccessTime(const std::string& relativePath);
  // Every cached file below a folder (by its non-empty metadata), as paths relative to the data
  // folder.
  static std::vector<std::string> GetFilesInDirectory(const std::string& relativePath);
  struct Entry {
    std::string basePath;  // the metadata's path without ".meta"
    std::string filePath;  // the file it names
  };
  static std::vector<Entry> GetEntriesInDirectory(const std::string& relativePath);
  // The temporary file of a URL (relative), when it and its metadata exist; isUpToDate when its
  // version is at least `version`.
  static std::optional<std::string> GetCachedFilePathForUrl(const std::string& url, std::uint32_t version,
                                                            bool& isUpToDate);
  // The URL's temporary file path (relative): resolved through its metadata when there is one.
  static std::string GetTemporaryFilePath(const std::string& url);
};

}  // namespace Quorvex::Assets
