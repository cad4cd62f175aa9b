/*
 * Holds the coin balance and keeps it equal to the saved count. Awake loads it, and Purchase and
 * AddCash both change it through Store before raising their event, so listeners find the new
 * balance already saved.
 */
#include "game/meta/MoneyManager.h"

#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/core/SaveSystem.h"

using Zelvan::Save::SaveSystem;

MoneyManager* MoneyManager::Instance() {
  if (!instance_) {
    for (MoneyManager* m : Engine::Runtime::FindObjectsOfType<MoneyManager>(false)) {
      instance_ = m;
      break;
    }
  }
  return instance_.get();
}

int MoneyManager::LoadSavedCash() {
  // Out-of-range and non-numeric counts never get here: the record loader keeps the
  // default 0 for them and logs the member.
  int saved = SaveSystem::Coins();
  if (saved < 0) {
    Engine::Log::Error(Engine::Cat("MoneyManager: the saved coins ", saved, " are negative; the balance is 0"));
    // Writing 0 back repairs the record, so the next load does not report it again.
    SaveSystem::Coins(0);
    return 0;
  }
  return saved;
}

void MoneyManager::Awake() {
  if (instance_ && instance_.get() != this) return;  // the first holder stays the balance
  instance_ = this;
  cash = LoadSavedCash();
}

void MoneyManager::OnDestroy() {
  // A duplicate that is destroyed must not unset the real holder.
  if (instance_.get() == this) instance_ = nullptr;
}

void MoneyManager::Store(int value) {
  cash = value;
  SaveSystem::Coins(cash);
}

void MoneyManager::Purchase(int amount) {
  if (amount < 0) {
    Engine::Log::Error(Engine::Cat("MoneyManager.Purchase: negative amount ", amount, " ignored"));
    return;
  }
  // With 300 coins and an amount of 500, 300 are taken and the event carries (300, 0).
  int taken = amount < cash ? amount : cash;
  Store(cash - taken);
  OnCashSpent.Raise(taken, cash);
}

void MoneyManager::AddCash(int amount) {
  if (amount < 0) {
    Engine::Log::Error(Engine::Cat("MoneyManager.AddCash: negative amount ", amount, " ignored"));
    return;
  }
  constexpr int kMax = std::numeric_limits<int>::max();
  // Compared by subtraction because cash + amount could overflow. With room for 100 and an amount
  // of 500, 100 are added and 400 reported.
  int added = amount > kMax - cash ? kMax - cash : amount;
  if (added < amount)
    Engine::Log::Warning(
        Engine::Cat("MoneyManager.AddCash: the balance is full; ", amount - added, " coins not added"));
  Store(cash + added);
  OnCashEarned.Raise(added, cash);
}

void MoneyManager::ResetForTests() {
  instance_ = nullptr;
  OnCashSpent.Clear();
  OnCashEarned.Clear();
}
