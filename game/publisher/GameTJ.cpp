/*
 * Logs analytics events and passes them to TjManager, choosing the overload that fits the data.
 * Level_Enter must come before Level_Succ or Level_Fail, because those two take no name and report
 * the one left in currLevelName.
 */
#include "game/publisher/GameTJ.h"

#include <map>

#include "engine/core/Log.h"
#include "game/contracts/GameData.h"
#include "game/publisher/ChannelSdk.h"

namespace Quilm {

void GameTJ::CustomEvent(const std::string& eventId, const std::string& label) {
  Engine::Log::Info("=======> CustomEvent " + eventId + " - " + label);
  if (GameData::IsBlank(label)) TjManager::TJCustomEvent(eventId);
  else TjManager::TJCustomEvent(eventId, label);
}

void GameTJ::CustomEvent(const std::string& eventId, const Pairs& map) {
  if (map.empty()) return;
  std::string list;
  bool blankKey = false;
  for (auto& [k, v] : map) {
    if (!list.empty()) list += ",";
    list += k + ":" + v;
    // Only noted here, so the log line for a dropped event still lists every pair.
    blankKey |= GameData::IsBlank(k);
  }
  if (blankKey) {
    Engine::Log::Info("=======> [Invliad] CustomEvent " + eventId + " - " + list);
    return;
  }
  Engine::Log::Info("=======> CustomEvent " + eventId + " - " + list);
  // The map orders pairs by key and keeps one per duplicate key, so the SDK may receive fewer
  // pairs than the log shows.
  TjManager::TJCustomEvent(eventId, std::map<std::string, std::string>(map.begin(), map.end()));
}

void GameTJ::Level_Enter(const std::string& name) {
  currLevelName = name;
  Engine::Log::Info("=======> Level_Enter " + name);
  TjManager::StartLevel(name);
}

void GameTJ::Level_Succ() {
  Engine::Log::Info("=======> Level_Succ " + currLevelName);
  TjManager::FinishLevel(currLevelName, "");
}

void GameTJ::Level_Fail() {
  Engine::Log::Info("=======> Level_Fail " + currLevelName);
  TjManager::FailLevel(currLevelName, "");
}

}  // namespace Quilm
