#include "game/publisher/TJ.h"

#include "game/publisher/ChannelSdk.h"
#include "game/publisher/GameTJ.h"

void TJ::GameShowLoading() {
  if (haveGameLoadingTJ) return;
  haveGameLoadingTJ = true;
  Quilm::GameTJ::CustomEvent("app_loading_show", "");
}

void TJ::VideoButtonShow(const std::string& adName) { Quilm::GameTJ::CustomEvent("ad_video_ready", {{"ad_pos", adName}}); }

void TJ::GameShowHome() {
  if (haveGameHomeTJ) return;
  haveGameHomeTJ = true;
  Quilm::GameTJ::CustomEvent("app_home_show", "");
}

void TJ::StageReset() {
  stageId.clear();
  addBrick = false;
  addSpeed = false;
}

void TJ::StageStart(bool bonusLevel, int savedLevel) {
  bool bonus = bonusLevel;
  stageId = bonus ? "bonus" : std::to_string(savedLevel + 1);
  if (!bonus) TjManager::StartLevel(stageId);
}
