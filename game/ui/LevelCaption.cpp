/*
 * Sets a label once, at Start, to the bonus level's text or to the numbered caption, which other
 * code can also get from Caption.
 */
#include "game/ui/LevelCaption.h"

#include "engine/core/GameObject.h"

#include "game/core/LevelLoader.h"
#include "game/core/SaveSystem.h"
#include "game/ui/LocalizerExtention.h"
#include "game/util/TextTables.h"

namespace Zelvan::UI {

std::string LevelCaption::Caption() {
  if (SceneManagement::LevelLoader::IsBonusScene()) return ML::start::bonusLevel.Get();
  // The saved level counts from 0, so a saved 2 is shown as level 3.
  return Translation::LocalizerExtention::Format(ML::start::levelX.Get(),
                                                 {std::to_string(Save::SaveSystem::Level() + 1)});
}

void LevelCaption::Start() {
  if (!label) label = GetComponent<Engine::Text>();
  Translation::LocalizerExtention::Text(label.get(), Caption());
}

}  // namespace Zelvan::UI
