#include "game/publisher/TJ.h"

#include "game/publisher/GameTJ.h"

void TJ::GameShowLoading() {
  if (haveGameLoadingTJ) return;
  haveGameLoadingTJ = true;
  Quilm::GameTJ::CustomEvent("app_loading_show", "");
}

void TJ::VideoButtonShow(const std::string& adName) { Quilm::GameTJ::CustomEvent("ad_video_ready", {{"ad_pos", adName}}); }
