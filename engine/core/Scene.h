#pragma once
// Scenes and scene loading. One scene is active at a time; loading another one
// replaces it, except for objects kept with Runtime::DontDestroyOnLoad. Loads are
// asynchronous: the file is read and parsed on a worker thread (ready by the next
// frame), and the new scene replaces the old one at the start of a frame once
// activation is allowed.
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class GameObject;
struct SourceDocument;

class Scene {
 public:
  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  const std::string& path() const { return path_; }
  bool isLoaded() const { return loaded_; }
  const std::vector<GameObject*>& rootObjects() const { return roots_; }
  int rootCount() const { return static_cast<int>(roots_.size()); }

 private:
  friend class Runtime;
  friend class GameObject;
  friend class Transform;
  std::string name_;
  std::string path_;
  int buildIndex_ = -1;
  bool loaded_ = false;
  std::vector<GameObject*> roots_;
};

// The handle of a pending load. progress stays at 0.9 while activation is held.
class AsyncOperation {
 public:
  bool isDone() const { return done_; }
  float progress() const { return done_ ? 1.0f : (ready_ ? 0.9f : 0.0f); }
  bool allowSceneActivation = true;
  // Called once the new scene is active.
  std::function<void()> completed;
  // Drops a load that has not activated yet; later loads no longer wait for it.
  void Cancel() { cancelled_ = true; }
  bool cancelled() const { return cancelled_; }

 private:
  friend class Runtime;
  int buildIndex = -1;
  std::string name;
  std::string path;
  std::future<std::shared_ptr<const SourceDocument>> file;
  std::shared_ptr<const SourceDocument> document;
  bool ready_ = false;
  bool done_ = false;
  bool cancelled_ = false;
};

struct BuildEntry {
  std::string name;
  std::string path;  // relative to the assets folder
};

class SceneManager {
 public:
  // The build list of assets/scenes/build.json: [{ "name": "...", "path": "scenes/x.json" }].
  static bool LoadBuildList(const std::string& file);
  static void SetBuildList(std::vector<BuildEntry> entries);
  static const std::vector<BuildEntry>& buildList();
  static int sceneCountInBuildSettings();
  static int BuildIndexOf(const std::string& name);

  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  // Replaces the scene at the start of the next frame.
  static void LoadScene(int buildIndex);
  static void LoadScene(const std::string& name);
  static Scene* GetActiveScene();
};

}  // namespace Engine
