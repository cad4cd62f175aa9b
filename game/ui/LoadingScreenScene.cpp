/*
 * Picks a random tip each time the screen is enabled and starts a real-time wait, after which the
 * level loader may switch to the scene.
 */
#include "game/ui/LoadingScreenScene.h"

#include "engine/core/Random.h"
#include "game/core/LevelLoader.h"
#include "game/util/TextTables.h"

const std::vector<std::string>& LoadingScreenScene::texts() {
  if (!textsBuilt_) {  // once per process, in the language of the first showing
    textsBuilt_ = true;
    const std::string& words = ML::loading::words.Get();
    size_t start = 0;
    for (;;) {
      size_t slash = words.find('/', start);
      // The piece after the last slash is added too, so "a/b" gives two tips and a text without a
      // slash gives one. The list therefore has at least one entry for showText to pick.
      texts_.push_back(words.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
  }
  return texts_;
}

void LoadingScreenScene::showText() {
  const auto& tips = texts();
  tipText = tips[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(tips.size())))];
  StartCoroutine(ReleaseLater());
}

Engine::Routine LoadingScreenScene::ReleaseLater() {
  co_await Engine::WaitForSecondsRealtime(kReleaseDelay);
  enableToNextScene();
}

void LoadingScreenScene::enableToNextScene() { Zelvan::SceneManagement::LevelLoader::AllowToScene(); }
