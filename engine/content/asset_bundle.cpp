/*
 * Loads bundle files in pieces across frames and keeps the resulting bundles until they are
 * unloaded. A request is opened at once, read by OnUpdate until its full size has arrived, then
 * parsed and turned into a bundle. The static AssetBundle functions forward to the loader of the
 * current Runtime, so they need one to exist. Callers share ownership of requests, while the
 * loader alone owns the bundles.
 */
#include "engine/content/asset_bundle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "engine/content/bundle_format.h"
#include "engine/core/runtime.h"
#include "engine/core/subsystem.h"

namespace engine {

// Owns the loaded bundles of a runtime and advances the loads, one piece of each file a frame.
class AssetBundleLoader : public Subsystem {
 public:
  // 4 MiB, so a 10 MiB file takes three updates when reads come back full: 4, 4 and 2.
  static constexpr std::size_t kChunk = 4u << 20;

  ~AssetBundleLoader() override {
    // Closes the files of unfinished loads; a request has no destructor of its own that would do
    // so.
    for (auto& r : pending_) Close(*r);
  }

  void OnUpdate(float) override {
    // Iterates over a copy and drops finished requests afterwards, so the list is not changed by
    // removal during the loop.
    auto pending = pending_;
    for (auto& r : pending) Advance(*r);
    std::erase_if(pending_, [](const auto& r) { return r->done_; });
  }

  std::shared_ptr<AssetBundleCreateRequest> Start(const std::string& path) {
    auto r = std::make_shared<AssetBundleCreateRequest>();
    r->path_ = path;
    Begin(r);
    return r;
  }
  void Begin(const std::shared_ptr<AssetBundleCreateRequest>& r) {
    r->fd_ = ::open(r->path_.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    // A missing or non-regular file fails here, before it is queued, so its request is already
    // done when LoadFromFileAsync returns.
    if (r->fd_ < 0 || ::fstat(r->fd_, &st) != 0 || !S_ISREG(st.st_mode)) return Fail(*r);
    r->size_ = static_cast<std::size_t>(st.st_size);
    r->bytes_.reserve(r->size_);
    pending_.push_back(r);
  }

  AssetBundle* Find(const std::string& name) {
    for (auto& b : loaded_)
      if (b->name() == name) return b.get();
    return nullptr;
  }
  std::vector<AssetBundle*> All() {
    std::vector<AssetBundle*> out;
    for (auto& b : loaded_) out.push_back(b.get());
    return out;
  }
  void Unload(AssetBundle* bundle) {
    // Erasing the unique_ptr destroys the bundle, so pointers obtained from Find, All or a request
    // dangle afterwards.
    std::erase_if(loaded_, [&](const auto& b) { return b.get() == bundle; });
  }

 private:
  static void Close(AssetBundleCreateRequest& r) {
    if (r.fd_ >= 0) ::close(r.fd_);
    r.fd_ = -1;
  }
  void Fail(AssetBundleCreateRequest& r) {
    Close(r);
    r.bytes_.clear();
    r.bytes_.shrink_to_fit();
    r.done_ = true;
    r.progress_ = 1;
  }
  void Advance(AssetBundleCreateRequest& r) {
    const std::size_t want = std::min(kChunk, r.size_ - r.bytes_.size());
    const std::size_t at = r.bytes_.size();
    r.bytes_.resize(at + want);
    // An empty file skips the read and goes on to the parser, which rejects it. For other files, a
    // read of 0 bytes means the file ended before its recorded size, and the load fails.
    ssize_t got = want ? ::read(r.fd_, r.bytes_.data() + at, want) : 0;
    if (got < 0 || (want && got == 0)) return Fail(r);
    // A read may return less than asked; the buffer is trimmed to what arrived and the next update
    // continues from there.
    r.bytes_.resize(at + static_cast<std::size_t>(got));
    r.progress_ = r.size_ ? static_cast<float>(r.bytes_.size()) / static_cast<float>(r.size_) : 1.0f;
    if (r.bytes_.size() < r.size_) {
      // Float rounding can reach 1 early: 33554431 of 33554432 bytes rounds to 1. The cap keeps a
      // progress of 1 for finished requests.
      if (r.progress_ >= 1) r.progress_ = 0.99f;
      return;
    }
    Close(r);
    auto contents = ParseBundle(r.bytes_);
    // The name is known only after parsing, so of two pending bundles with the same name the first
    // to finish wins and the other ends with none.
    if (contents && !Find(contents->name)) {
      std::vector<std::pair<std::string, std::string>> entries(contents->entries.begin(),
                                                               contents->entries.end());
      loaded_.push_back(std::make_unique<AssetBundle>(contents->name, std::move(entries)));
      r.bundle_ = loaded_.back().get();
    }
    Fail(r);  // done either way; the bundle, when loaded, is set above
  }

  std::vector<std::shared_ptr<AssetBundleCreateRequest>> pending_;
  std::vector<std::unique_ptr<AssetBundle>> loaded_;
};

namespace {
AssetBundleLoader& Loader() { return Runtime::Current().GetSubsystem<AssetBundleLoader>(); }
}  // namespace

AssetBundle::AssetBundle(std::string name, std::vector<std::pair<std::string, std::string>> entries)
    : name_(std::move(name)), entries_(std::move(entries)) {}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
  std::vector<std::string> out;
  for (auto& [n, _] : entries_) out.push_back(n);
  return out;
}

bool AssetBundle::Contains(const std::string& entry) const { return LoadAsset(entry).has_value(); }

std::optional<std::string> AssetBundle::LoadAsset(const std::string& entry) const {
  for (auto& [n, data] : entries_)
    if (n == entry) return data;
  return std::nullopt;
}

// The loader destroys this object during the call, so no member may be touched after it.
void AssetBundle::Unload() { Loader().Unload(this); }

AssetBundle* AssetBundle::Find(const std::string& name) { return Loader().Find(name); }

std::vector<AssetBundle*> AssetBundle::GetAllLoadedAssetBundles() { return Loader().All(); }

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(const std::string& path) {
  return Loader().Start(path);
}

}  // namespace engine
