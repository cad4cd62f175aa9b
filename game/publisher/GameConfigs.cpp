/*
 * Parses the channel configuration text and picks the one entry that applies to the running
 * channel. GameCtrl stores the parsed file in GameCtrl::gameConfig; the first channelConfig call
 * after that indexes the entries by channel name, fixes the choice in g_selected and logs it, and
 * later calls return the same object.
 */
#include "game/publisher/GameConfigs.h"

#include "engine/core/JsonRecord.h"
#include "engine/core/Log.h"
#include "game/contracts/GameData.h"
#include "game/publisher/ChannelSdk.h"
#include "game/publisher/GameCtrl.h"

namespace Quilm {
namespace {
std::optional<ChannelConfig> g_selected;
}

const ChannelConfig GameConfigs::defaultChannelConfig{};

GameConfigs GameConfigs::Parse(const std::string& text) {
  GameConfigs cfg;
  if (GameData::IsBlank(text)) return cfg;
  std::string error;
  if (!Engine::JsonRecord::Read(text, cfg, &error)) {
    Engine::Log::Error(
        Engine::Cat("gameconfig.json is not a configuration (", error, "); using the built-in defaults"));
    // A failed read may have filled cfg partly, so it is dropped and a fresh empty one returned.
    return GameConfigs{};
  }
  if (!error.empty())
    Engine::Log::Warning(Engine::Cat("gameconfig.json: ", error, "; those values keep their defaults"));
  return cfg;
}

const ChannelConfig& GameConfigs::channelConfig() {
  if (g_selected) return *g_selected;
  if (!GameCtrl::gameConfig) {
    Engine::Log::Info(Engine::Cat("channel config (defaults): ", Engine::JsonRecord::Write(defaultChannelConfig)));
    return defaultChannelConfig;
  }
  GameConfigs& cfg = *GameCtrl::gameConfig;
  if (!cfg.configs.empty() && cfg.byName_.empty())
    for (auto& c : cfg.configs)
      if (!GameData::IsBlank(c.channel)) cfg.byName_[c.channel] = c;  // later entries win
  std::string channel = CoreManager::GetChannel();
  // With entries "def" and "a", channel "a" takes its own entry and channel "b" takes "def".
  if (auto it = cfg.byName_.find(channel); it != cfg.byName_.end()) g_selected = it->second;
  else if (auto def = cfg.byName_.find("def"); def != cfg.byName_.end()) g_selected = def->second;
  else g_selected = defaultChannelConfig;
  Engine::Log::Info(Engine::Cat("channel ", channel, ": ", Engine::JsonRecord::Write(*g_selected)));
  return *g_selected;
}

void GameConfigs::ResetForTests() { g_selected.reset(); }

}  // namespace Quilm
