/*
 * Carries a level from its end to its saved result, once per level. OnLevelEnd gathers and orders
 * the characters, BuildStandings starts the dances and collects the names, and GameEndHandle opens
 * the panel, raises the event and saves. The state is static and outlives a scene, so
 * ResetLevelState has to run before the next level; otherwise finished_ makes OnLevelEnd return at
 * once.
 */
#include "game/level_end/WinLoseController.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "game/ai/AIHackHandler.h"
#include "game/characters/AnimationController.h"
#include "game/characters/PlayerMovement.h"
#include "game/core/Actions.h"
#include "game/core/SaveSystem.h"
#include "game/level_end/EndCanvas.h"
#include "game/level_end/LossObjectHandler.h"
#include "game/level_end/WinObjectHandler.h"
#include "game/publisher/PlayerGAHandler.h"
#include "game/ui/PlayerCanvasHandler.h"
#include "game/ui/UIManager.h"

namespace Zelvan::Controllers::UI {

using Playables::ActionController;
using Save::SaveSystem;

namespace {

bool IsPlayer(const ActionController* a) { return a->GetComponent<Actions::Movement::PlayerMovement>() != nullptr; }

// The name its tag shows over its head; a character without a tag goes by the saved
// name (the player) or its object's name.
bool DefaultNick(Engine::GameObject* go, std::string& out) {
  // An empty nick on the tag falls through to the names below. The result is true in either case,
  // so with this default each ranked character in the first three places gets an entry.
  if (auto* tag = go->GetComponentInChildren<Zelvan::UI::PlayerCanvasHandler>(true)) {
    out = tag->Nick();
    if (!out.empty()) return true;
  }
  out = go->GetComponent<Actions::Movement::PlayerMovement>() ? SaveSystem::PlayerName() : go->name();
  return true;
}

// The dance of the character at place index (0-based): the winner one of four, the
// rest the fifth; a player ranked first in a lost level does not dance as a winner.
void Dance(ActionController* a, int index, bool isSuccesfull) {
  auto* anim = a->GetComponent<Playables::AnimationController>();
  if (!anim) return;
  int dance = 4;
  if (index == 0 && !(IsPlayer(a) && !isSuccesfull)) dance = Engine::Random::Range(0, 4);
  anim->UpdateParamater("Speed", 0.0f);
  anim->CallAnimation("Dance", dance);
}

}  // namespace

// Leaves the last standings, the last player index and IsSuccessful alone, so the previous result
// can still be read after the reset.
void WinLoseController::ResetLevelState() {
  characters.clear();
  finished_ = false;
  podiumRanked_ = false;
}

// The list must already run from first place to last, because podiumRanked_ makes OnLevelEnd keep
// its order. Handles put into characters directly are ranked by z instead.
void WinLoseController::SetCharacters(const std::vector<ActionController*>& c) {
  characters.assign(c.begin(), c.end());
  podiumRanked_ = true;
}

void WinLoseController::SortByZ(std::vector<ActionController*>& order) {
  // The largest z comes first: 12, 30, 25 becomes 30, 25, 12. Equal values keep their incoming
  // order. The pointers are used unchecked, so the list must hold no null.
  std::stable_sort(order.begin(), order.end(), [](ActionController* a, ActionController* b) {
    return a->transform()->position().z > b->transform()->position().z;
  });
}

Standings WinLoseController::BuildStandings(const std::vector<ActionController*>& order, bool isSuccesfull,
                                            int& playerIndex) {
  Standings standings;
  // Stays -1 when no character is the player. With the player seventh of eight, the map gets the
  // keys 1, 2, 3 and 7 and the index is 7; with the player second, the keys are 1 to 3 and the
  // index is 2.
  playerIndex = -1;
  auto nick = NickOf ? NickOf : std::function<bool(Engine::GameObject*, std::string&)>(&DefaultNick);
  for (size_t i = 0; i < order.size(); ++i) {
    ActionController* a = order[i];
    const int place = static_cast<int>(i) + 1;
    Dance(a, static_cast<int>(i), isSuccesfull);
    std::string name;
    if (i <= 2) {
      if (nick(a->gameObject(), name)) standings[place] = name;
      if (IsPlayer(a)) playerIndex = place;
    } else if (IsPlayer(a) && playerIndex < 0) {
      // The answer of nick is not checked here, so the player's own place is in the map even if no
      // name was found.
      nick(a->gameObject(), name);
      standings[place] = name;
      playerIndex = place;
    }
  }
  return standings;
}

void WinLoseController::OnLevelEnd(bool isSuccesfull) {
  // Every path to the end goes through here; the first result is the level's.
  if (finished_) return;
  finished_ = true;
  PlayerGAHandler::playable = false;
  std::vector<ActionController*> order;
  for (auto& h : characters)
    if (h) order.push_back(h.get());
  // With no usable handle in the list, the characters are searched for under the AIHackHandler
  // object instead.
  if (order.empty())
    if (auto* root = Engine::Runtime::FindObjectOfType<Playables::AIHackHandler>(true))
      root->GetComponentsInChildren(order, true);
  // Set before the panel opens and the event is raised, so code reached from either reads this
  // level's result.
  IsSuccessful = isSuccesfull;
  // The podium's order puts its arrival first while the finishers still fly to
  // their stands; sorting by z then could put the winner second.
  if (!podiumRanked_) SortByZ(order);
  // Written back in final order and without the empty handles.
  characters.assign(order.begin(), order.end());
  int playerIndex = -1;
  Standings standings = BuildStandings(order, isSuccesfull, playerIndex);
  Engine::Log::Info(isSuccesfull ? "Completed Successfully" : "Failed");
  GameEndHandle(isSuccesfull, standings, playerIndex);
  PlayerGAHandler::LevelFinished(isSuccesfull);
}

void WinLoseController::GameEndHandle(bool isSuccesfull, const Standings& standings, int playerIndex) {
  Engine::Log::Info("Last Function Called");
  lastStandings_ = standings;
  lastPlayerIndex_ = playerIndex;
  if (UIManager* ui = UIManager::instance()) {
    ui->GameToEndCanvas();
    ui->ReviveToEndCanvas();
  }
  EndCanvas* end = EndCanvas::instance();
  // Without a registered instance the canvas is taken from the object the UI manager holds. If
  // that fails too, the event and the saving below still happen.
  if (!end)
    if (UIManager* ui = UIManager::instance())
      if (Engine::GameObject* go = ui->endCanvas.get()) end = go->GetComponent<EndCanvas>();
  if (end) {
    end->OpenCanvas(false, isSuccesfull);
    EndingObjectHandler* handler = isSuccesfull ? static_cast<EndingObjectHandler*>(end->winHandler())
                                                : static_cast<EndingObjectHandler*>(end->lossHandler());
    if (handler) handler->SetTexts(isSuccesfull, standings, playerIndex);
    else Engine::Log::Error("WinLoseController: the results canvas has no panel for this result");
  }
  OnLevelFinish.Raise(isSuccesfull);
  // Has to stay after SetTexts, whose caption is the saved level + 1: advancing earlier would show
  // a number one too high. Listeners of OnLevelFinish also still see the finished level.
  if (isSuccesfull) SaveSystem::Level(SaveSystem::Level() + 1);
  const int n = SaveSystem::PlayedLevelCount(), a = SaveSystem::AvarageHitCount();
  const int h = PlayerGAHandler::playerHitCount;
  SaveSystem::PlayedLevelCount(n + 1);
  // Running average in whole numbers, with n read before the count goes up. For an average of 3
  // over 4 levels and 9 hits now, (9 + 12) / 5 gives 4. In the first level n is 0 and the result
  // is simply h.
  SaveSystem::AvarageHitCount((h + a * n) / (n + 1));
}

void WinLoseController::OnLevelEnd_LateForNextStage() {
  Engine::Time::SetTimeScale(0);
  Engine::Log::Info("Be late to next stage");
  // The delay runs in real time because the time scale is 0 and a scaled one would never elapse.
  // The scale returns to 1 before the level ends; if another result came first, finished_ turns
  // this loss away.
  Engine::Tween::DelayedCall(LateEndSeconds, [] {
    Engine::Time::SetTimeScale(1);
    OnLevelEnd(false);
  }).SetRealTime();
}

}  // namespace Zelvan::Controllers::UI
