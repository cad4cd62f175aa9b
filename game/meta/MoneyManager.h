#pragma once
// The coin balance. It mirrors the saved coin count: every change is written through
// to the save record at once. The balance never goes below 0 and never wraps.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"

class MoneyManager : public Engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "MoneyManager";

  // The live holder; when unset, the first active one of the loaded scenes.
  static MoneyManager* Instance();

  int cash = 0;

  // cash - amount, never below 0. Callers check that the balance suffices.
  void Purchase(int amount);
  // cash + amount, held at the largest balance rather than wrapping.
  void AddCash(int amount);

  // (amount actually taken or added, balance after): shop buttons and balance texts
  // follow these instead of polling.
  static inline Engine::Event<int, int> OnCashSpent;
  static inline Engine::Event<int, int> OnCashEarned;

  void Awake() override;
  void OnDestroy() override;

  // The saved coin count as a balance: a negative count reads as 0, with an error line.
  static int LoadSavedCash();
  static void ResetForTests();

 private:
  void Store(int value);
  static inline Engine::Handle<MoneyManager> instance_;
};
