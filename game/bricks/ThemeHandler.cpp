/*
 * Shows the one child whose place among the children equals the level's theme index and hides the
 * others.
 */
#include "game/bricks/ThemeHandler.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/contracts/LevelSetup.h"

namespace Zelvan::Entity::Environment {

void ThemeHandler::Awake() { SetUp(LevelSetup::Current()); }

void ThemeHandler::SetUp(const LevelSetup& setup) {
  const int theme = setup.themeIndex;
  Engine::Transform* t = transform();
  // An index past the last child matches nothing in the loop, so all children end up hidden.
  if (theme >= t->childCount())
    Engine::Log::Warning(Engine::Cat("ThemeHandler on '", gameObject()->name(), "' has no child for theme ", theme));
  for (int i = 0; i < t->childCount(); ++i) t->GetChild(i)->gameObject()->SetActive(i == theme);
}

}  // namespace Zelvan::Entity::Environment
