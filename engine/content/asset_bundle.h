#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class AssetBundleCreateRequest;

// A content bundle loaded from a file: a named collection of entries. At most one bundle of a
// name is loaded at a time; loaded bundles belong to the runtime until unloaded. Main thread.
class AssetBundle {
 public:
  const std::string& name() const { return name_; }
  std::vector<std::string> GetAllAssetNames() const;
  bool Contains(const std::string& entry) const;
  // The bytes of an entry, or none.
  std::optional<std::string> LoadAsset(const std::string& entry) const;
  // Unloads this bundle; the pointer is invalid afterwards.
  void Unload();

  // The loaded bundle of that name, or null.
  static AssetBundle* Find(const std::string& name);
  static std::vector<AssetBundle*> GetAllLoadedAssetBundles();
  // Starts loading a bundle file; the request advances at each frame's update (progress 0..1)
  // and ends with the bundle, or with none when the file is missing or damaged or a bundle of
  // the same name is already loaded.
  static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::string& path);

  AssetBundle(std::string name, std::vector<std::pair<std::string, std::string>> entries);

 private:
  std::string name_;
  std::vector<std::pair<std::string, std::string>> entries_;
};

class AssetBundleCreateRequest {
 public:
  bool isDone() const { return done_; }
  float progress() const { return progress_; }
  // The loaded bundle once done (null when the load failed).
  AssetBundle* assetBundle() const { return bundle_; }

 private:
  friend class AssetBundleLoader;
  std::string path_;
  bool done_ = false;
  float progress_ = 0;
  AssetBundle* bundle_ = nullptr;
  std::string bytes_;
  std::size_t size_ = 0;
  int fd_ = -1;
};

}  // namespace engine
