#pragma once
// Turns the end of a race into a result: ranks the characters, builds the standings
// by place, plays the dances, opens the results, raises the level-finish event and
// advances the saved level after a win. Its operations are class-wide; the list of
// characters lives for one scene.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Zelvan::Controllers::Playables {
class ActionController;
}

namespace Zelvan::Controllers::UI {

// Place (1-based) -> shown name: places 1 to 3, and the player's when it is worse.
using Standings = std::map<int, std::string>;

class WinLoseController : public Engine::Behaviour {
 public:
  static constexpr float LateTipSeconds = 3.0f;
  static constexpr float LateEndSeconds = 4.0f;
  static inline Engine::Event<bool> OnLevelFinish;
  static inline bool IsSuccessful = false;
  static inline std::vector<Engine::Handle<Playables::ActionController>> characters;
  // The name a character's tag shows; false when it has no tag (its place is then
  // left out of the standings). The name tags set it; until they exist the player
  // shows the saved name and an opponent its object's name.
  static inline std::function<bool(Engine::GameObject*, std::string&)> NickOf;

  static void OnLevelEnd(bool isSuccesfull);
  static void OnLevelEnd_LateForNextStage();
  static void SetCharacters(const std::vector<Playables::ActionController*>& c);
  // The ranking by z the level end makes when the podium has not ranked already.
  static void SortByZ(std::vector<Playables::ActionController*>& order);
  static Standings BuildStandings(const std::vector<Playables::ActionController*>& order, bool isSuccesfull,
                                  int& playerIndex);
  static int lastPlayerIndex() { return lastPlayerIndex_; }
  static const Standings& lastStandings() { return lastStandings_; }

  void W() { OnLevelEnd(true); }
  void F() { OnLevelEnd(false); }
  // Back to the state of a new level (the scene change does it).
  static void ResetLevelState();

 private:
  static void GameEndHandle(bool isSuccesfull, const Standings& standings, int playerIndex);
  static inline bool finished_ = false;
  static inline bool podiumRanked_ = false;
  static inline int lastPlayerIndex_ = -1;
  static inline Standings lastStandings_;
};

}  // namespace Zelvan::Controllers::UI

namespace Zelvan::Entity::Environment::LevelEnd {
using Controllers::UI::WinLoseController;
}
