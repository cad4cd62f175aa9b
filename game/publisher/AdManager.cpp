/*
 * Logs the placement name and returns; no event is raised.
 */
#include "game/publisher/AdManager.h"

#include "engine/core/Log.h"

void AdManager::ShowRewardedVideo(const std::string& placement) {
  Engine::Log::Info("=========> AdManager.ShowRewardedVideo " + placement + " (older integration: shows nothing)");
}
