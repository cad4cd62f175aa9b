#pragma once
// The gameplay statistics sink. Its operations are empty on purpose: these numbers
// leave the device nowhere.
class GAEventHandler {
 public:
  static void TotalStepCountOnLevel(int /*stepCount*/) {}
  // A shop item bought with coins or a video: list type, item index.
  static void PurchasedItem(int /*listType*/, int /*index*/) {}
  static void EndingCoeff(int /*cubeIndex*/) {}
  static void LoseType(int /*type*/) {}
  static void PlayerBlockCountOnWin(int /*count*/) {}
  static void CoinsEarnedOnBonusLevel(int /*bricks*/) {}
};
