#pragma once
// The player's saved progress: one JSON object under "PlayerDataInfo". Members are
// written in this order; members missing from a stored object keep these defaults.
#include <cstdint>
#include <string>

namespace Zelvan::Save {

struct PlayerDataInfo {
  std::string name;
  int32_t coins = 0;
  int32_t level = 0;
  int32_t playedLevelCount = 0;
  int32_t avarageHit = 0;
  int32_t currentSkinProgression = 0;
  int32_t currentSkinIndexToProgress = -1;
  int32_t lastUnclaimedIndex = 0;
  int32_t lastKeyTookLevelIndex = 0;
  int32_t keyCount = 0;
  int32_t chestCollectibleClaimIndex = 3;
  bool soundOn = true;
  bool vibrationOn = true;
  int32_t newGame = 0;

  template <class V>
  void VisitFields(V& v) {
    v("name", name);
    v("coins", coins);
    v("level", level);
    v("playedLevelCount", playedLevelCount);
    v("avarageHit", avarageHit);
    v("currentSkinProgression", currentSkinProgression);
    v("currentSkinIndexToProgress", currentSkinIndexToProgress);
    v("lastUnclaimedIndex", lastUnclaimedIndex);
    v("lastKeyTookLevelIndex", lastKeyTookLevelIndex);
    v("keyCount", keyCount);
    v("chestCollectibleClaimIndex", chestCollectibleClaimIndex);
    v("soundOn", soundOn);
    v("vibrationOn", vibrationOn);
    v("newGame", newGame);
  }
};

}  // namespace Zelvan::Save
