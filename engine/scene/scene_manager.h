#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Scene;
class Runtime;

// Progress of an asynchronous scene load. Loading itself is quick; the new scene replaces the
// old one at the end of the first frame in which allowSceneActivation is true.
class AsyncOperation {
 public:
  // 0 when requested, 0.9 once loaded and waiting for activation, 1 when active.
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool allowSceneActivation = true;

 private:
  friend class SceneManager;
  float progress_ = 0;
  bool done_ = false;
};

// The scenes of the build, by build index (registration order) and name, and the loading of one
// as the active scene. Loading replaces the active scene at the end of the frame; objects kept
// with DontDestroyOnLoad survive.
class SceneManager {
 public:
  using Builder = std::function<void(Scene&)>;

  explicit SceneManager(Runtime& runtime);
  ~SceneManager();

  // Adds a scene to the build; returns its build index.
  int AddToBuild(std::string name, Builder build);
  int sceneCountInBuildSettings() const { return static_cast<int>(build_.size()); }
  int BuildIndexOf(const std::string& name) const;

  // Replaces the active scene at the end of this frame. Unknown scenes are logged and ignored.
  void LoadScene(int buildIndex);
  void LoadScene(const std::string& name);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  // Builds the scene now (program start, tests).
  Scene& LoadSceneNow(int buildIndex);
  Scene& LoadSceneNow(const std::string& name);

  Scene& active() const { return *active_; }
  Scene& persistent() const { return *persistent_; }

  // The scene manager of the current runtime.
  static SceneManager& Current();

 private:
  friend class Runtime;
  void ApplyPending();  // end of frame
  Scene& Replace(int buildIndex);

  struct Entry {
    std::string name;
    Builder build;
  };
  struct Pending {
    int buildIndex;
    std::shared_ptr<AsyncOperation> op;
  };
  Runtime& runtime_;
  std::vector<Entry> build_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  std::vector<Pending> pending_;
};

}  // namespace engine
