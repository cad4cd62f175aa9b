#pragma once
// The bot's visit to the shop from the start screen. When the balance affords the
// cheapest coin item not yet owned (skins, brick styles, colours), it taps the start
// screen's shop button, the item's tab and the item, and closes the shop by its
// close button, closing any interstitial that comes up on the way. Every step is a
// tap on the real control, as a person's finger; a step the screen does not answer
// within StepTimeoutSeconds gives up the visit (logged) so the level still starts.
#include <string>
#include <vector>

#include "app/AutoplayReport.h"
#include "game/meta/UnlockableState.h"

namespace Engine {
class GameObject;
}
class Unlockable;

namespace App {

class AutoplayShopper {
 public:
  static constexpr float TapDelaySeconds = 0.5f;  // game seconds a screen is looked at before a tap
  static constexpr float StepTimeoutSeconds = 6.0f;
  static constexpr int kFinger = 9;  // a touch id of its own

  // A new start screen: forgets the last visit and what it bought.
  void Reset();
  // One frame on the start screen. True while the visit goes on (the level must not
  // be started yet); false once it is over or there is nothing to buy.
  bool Update(float dt);

  const std::vector<Purchase>& bought() const { return bought_; }
  static const char* ListName(UnlockList list);

  // The cheapest item still locked that coins buy and `balance` affords, in list
  // order (skins, brick styles, colours) and item order on a tie, with its list;
  // null if none.
  static Unlockable* Cheapest(int balance, UnlockList& list);
  // Taps the middle of a shown control when nothing covers it there.
  static bool Tap(Engine::GameObject* go);

 private:
  enum class Step { Choose, OpenShop, OpenTab, BuyItem, CloseShop, Done };
  void Enter(Step s);
  void GiveUp(const char* why);
  bool TapWhenDue(Engine::GameObject* go);

  Step step_ = Step::Choose;
  float stepTime_ = 0;
  float sinceTap_ = 0;
  UnlockList list_ = UnlockList::Skins;
  int index_ = -1;
  int balanceBefore_ = 0;
  std::vector<Purchase> bought_;
};

}  // namespace App
