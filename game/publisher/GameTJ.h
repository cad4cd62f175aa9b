#pragma once
// The thin analytics sender over the SDK's TjManager.
#include <string>
#include <utility>
#include <vector>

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
};

}  // namespace Quilm
