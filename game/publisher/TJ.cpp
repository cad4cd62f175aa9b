/*
 * Turns ad, screen and stage moments into GameTJ events. Video events arrive through handlers
 * subscribed on the first home, loading or video button call. Stage fields gather between
 * StageReset and StageResult, which sends them as one event, so StageSucc has to come before
 * StageResult for the pass to be counted.
 */
#include "game/publisher/TJ.h"

#include "game/publisher/ChannelSdk.h"
#include "game/publisher/GameTJ.h"

namespace {
bool g_videoHandlers = false;

using Quilm::GameTJ;
void OnVideoShow(const std::string& adName) {
  GameTJ::CustomEvent("onVideoShow", adName);
  GameTJ::CustomEvent("ad_video_cp1", GameTJ::Pairs{{"onVideoShow", adName}});
}
void OnVideoPlay(const std::string& adName) {
  GameTJ::CustomEvent("onVideoPlay", adName);
  GameTJ::CustomEvent("ad_video_cp1", GameTJ::Pairs{{"onVideoPlay", adName}});
}
// Sends the finish events that a failed video sends as well; only the onVideoCompleted ones tell
// the two apart.
void OnVideoSuccess(const std::string& adName) {
  GameTJ::CustomEvent("onVideoCompleted", adName);
  GameTJ::CustomEvent("onVideoFinish", adName);
  GameTJ::CustomEvent("ad_video_cp1", GameTJ::Pairs{{"onVideoFinish", adName}});
  GameTJ::CustomEvent("ad_video_cp1", GameTJ::Pairs{{"onVideoCompleted", adName}});
}
void OnVideoFail(const std::string& adName) {
  GameTJ::CustomEvent("onVideoFinish", adName);
  GameTJ::CustomEvent("ad_video_cp1", GameTJ::Pairs{{"onVideoFinish", adName}});
}
}  // namespace

// The flag keeps repeated calls from subscribing twice, which would send each video event twice.
void TJ::EnsureVideoHandlers() {
  if (g_videoHandlers) return;
  g_videoHandlers = true;
  GameTJ::onVideoAdShow.Subscribe(&OnVideoShow);
  GameTJ::onVideoAdPlay.Subscribe(&OnVideoPlay);
  GameTJ::onVideoAdSuccess.Subscribe(&OnVideoSuccess);
  GameTJ::onVideoAdFail.Subscribe(&OnVideoFail);
}

void TJ::GameShowHome() {
  EnsureVideoHandlers();
  if (haveGameHomeTJ) return;
  haveGameHomeTJ = true;
  GameTJ::CustomEvent("app_home_show", "");
}

void TJ::StageReset() {
  stageId.clear();
  character = brick = color = 0;
  multiReward = skip = pass = false;
  addBrick = false;
  addSpeed = false;
}

// savedLevel counts from zero, so 0 is reported as "1". Bonus stages get the id "bonus", which
// keeps them out of the level enter, success and fail calls.
void TJ::StageStart(bool bonusLevel, int savedLevel) {
  bool bonus = bonusLevel;
  stageId = bonus ? "bonus" : std::to_string(savedLevel + 1);
  if (!bonus) GameTJ::Level_Enter(stageId);
}

void TJ::StageSucc() {
  pass = true;
  if (stageId != "bonus") GameTJ::Level_Succ();
}

void TJ::StageFail() {
  if (stageId != "bonus") GameTJ::Level_Fail();
}

void TJ::StageResult() {
  auto flag = [](bool b) { return std::string(b ? "1" : "0"); };
  GameTJ::CustomEvent("self_inGame", GameTJ::Pairs{{"level", stageId},
                                                   {"character", std::to_string(character)},
                                                   {"brick", std::to_string(brick)},
                                                   {"color", std::to_string(color)},
                                                   {"multiReward", flag(multiReward)},
                                                   {"skip", flag(skip)},
                                                   {"pass", flag(pass)},
                                                   {"addBrick", flag(addBrick)},
                                                   {"addSpeed", flag(addSpeed)}});
}

// The flag and the subscriptions are cleared together: with the flag left set, the handlers would
// never be subscribed again.
void TJ::ResetForTests() {
  g_videoHandlers = false;
  GameTJ::onVideoAdShow.Clear();
  GameTJ::onVideoAdPlay.Clear();
  GameTJ::onVideoAdSuccess.Clear();
  GameTJ::onVideoAdFail.Clear();
  haveGameLoadingTJ = haveGameHomeTJ = false;
  StageReset();
}

// Sent once per process or until ResetForTests, however often the loading screen appears.
void TJ::GameShowLoading() {
  EnsureVideoHandlers();
  if (haveGameLoadingTJ) return;
  haveGameLoadingTJ = true;
  GameTJ::CustomEvent("app_loading_show", "");
}

void TJ::VideoButtonShow(const std::string& adName) {
  EnsureVideoHandlers();
  GameTJ::CustomEvent("ad_video_ready", GameTJ::Pairs{{"ad_pos", adName}});
}
