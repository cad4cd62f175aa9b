/*
 * Swaps the sprites of the progress strip from the saved position in the theme, first at start and
 * again when the level-finish event arrives, with both passes going through Mark.
 */
#include "game/level_end/LevelProgress.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/core/SaveSystem.h"
#include "game/level_end/WinLoseController.h"

namespace {

// A template because the number and bar classes have the same three fields but no shared base
// declaring them. The image is looked up on first use if none was assigned, and an object without
// one is left as it is.
template <class T>
void SetSprite(T& self, bool played) {
  if (!self.image) self.image = self.template GetComponent<Engine::Image>();
  if (Engine::Image* i = self.image.get()) i->sprite = played ? self.green : self.gray;
}

}  // namespace

void LevelGroupNumber::SetImage(bool played) { SetSprite(*this, played); }
void LevelProgressBar::SetImage(bool played) { SetSprite(*this, played); }

void LevelImageHandler::OnEnable() {
  Zelvan::Controllers::UI::WinLoseController::OnLevelFinish.Subscribe(this, &LevelImageHandler::OnLevelFinish);
}

void LevelImageHandler::OnDisable() {
  Zelvan::Controllers::UI::WinLoseController::OnLevelFinish.Unsubscribe(this, &LevelImageHandler::OnLevelFinish);
}

// The unlock images of the strip's ends come with the unlocks' pictures; until they
// exist the authored ones stay.
void LevelImageHandler::Start() {
  levelInTheme_ = Zelvan::Save::SaveSystem::CurrentLevelIndexInTheme();
  Mark(levelInTheme_);
}

// Turns pieces green and never back to gray, so a later call can only add to an earlier one. With
// k = 2, three numbers and two bars, numbers 0 and 1 and both bars turn green; k = 0 marks
// nothing.
void LevelImageHandler::Mark(int k) {
  const int numbers = std::min(k, static_cast<int>(levelGroupNumbers.size()));
  for (int i = 0; i < numbers; ++i)
    if (auto* n = levelGroupNumbers[static_cast<size_t>(i)].get()) n->SetImage(true);
  const int bars = std::min(k, static_cast<int>(levelProgressBars.size()));
  for (int i = 0; i < bars; ++i)
    if (auto* b = levelProgressBars[static_cast<size_t>(i)].get()) b->SetImage(true);
}

void LevelImageHandler::OnLevelFinish(bool won) {
  Engine::Log::Info("arrived");
  // A level that started at index 1 marks two pieces on a win and one on a loss.
  Mark(levelInTheme_ + (won ? 1 : 0));
}
