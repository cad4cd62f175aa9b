#include "game/ui/LevelCaption.h"

#include "engine/core/GameObject.h"

#include "game/core/LevelLoader.h"
#include "game/core/SaveSystem.h"
#include "game/util/TextTables.h"

namespace Zelvan::UI {
namespace {
std::string Fill(const std::string& pattern, int n) {
  std::string s = pattern;
  if (size_t at = s.find("{0}"); at != std::string::npos) s.replace(at, 3, std::to_string(n));
  return s;
}
}  // namespace

std::string LevelCaption::Caption() {
  if (SceneManagement::LevelLoader::IsBonusScene()) return ML::start::bonusLevel.cn + " · " + ML::start::bonusLevel.en;
  int n = Save::SaveSystem::Level() + 1;
  return Fill(ML::start::level.cn, n) + " · " + Fill(ML::start::level.en, n);
}

void LevelCaption::Start() {
  if (!label) label = GetComponent<Engine::Text>();
  if (Engine::Text* t = label.get()) t->text = Caption();
}

}  // namespace Zelvan::UI
