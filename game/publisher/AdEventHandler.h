#pragma once
// Reward events of an older ad integration. Nothing raises them any more: rewards
// arrive through AD::OpenVideo's onPlayed. Kept so screens that still listen build.
#include "engine/core/Event.h"

class AdEventHandler {
 public:
  static inline Engine::Event<> OnEndLevelWinningsEvent, OnSkipLevelEvent, OnSkinProgressionEvent, OnUnlockGiftEvent,
      OnUnlockItemInShopEvent, OnShopMoneyEvent, OnExtraKeysEvent, OnAccelerationUpgradeEvent, OnStartBonusEvent,
      OnInterstitialClosed, OnRewardedVideoEnded, OnPlayAgainEvent, OnReviveEvent, OnNoInLevelAdsEvent;
};
