#pragma once
// The thin analytics sender over the SDK's TjManager.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Event.h"

namespace Quilm {

class GameTJ {
 public:
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  // Blank label: the event alone.
  static void CustomEvent(const std::string& eventId, const std::string& label);
  // Nothing for an empty map; a blank key drops the whole event with an "[Invliad]" log.
  static void CustomEvent(const std::string& eventId, const Pairs& map);
  static void Level_Enter(const std::string& name);
  static void Level_Enter(int level) { Level_Enter(std::to_string(level)); }
  static void Level_Succ();
  static void Level_Fail();
  static inline std::string currLevelName;

  // Video moments reported by the advertising facade, by placement name; the event
  // catalogue (TJ) turns them into events.
  static void VideoAD_Show(const std::string& adName) { onVideoAdShow.Raise(adName); }
  static void VideoAD_Play(const std::string& adName) { onVideoAdPlay.Raise(adName); }
  static void VideoAD_Success(const std::string& adName) { onVideoAdSuccess.Raise(adName); }
  static void VideoAD_Fail(const std::string& adName) { onVideoAdFail.Raise(adName); }
  static inline Engine::Event<const std::string&> onVideoAdShow, onVideoAdPlay, onVideoAdSuccess, onVideoAdFail;
};

}  // namespace Quilm
