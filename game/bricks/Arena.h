#pragma once
// The root of an arena template: the chain of stages of one level. When created it
// lists its spawn areas (class-wide, for everyone who walks the stages), reports its
// step count and removes the obstacles in the levels that run without them.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/contracts/ICollectiblePositionHolder.h"

class Arena : public Engine::Behaviour {
 public:
  // Where the template is placed (authored).
  Engine::Vector3 spawnPosition;

  // The arena's spawn areas in hierarchy order; replaced by the next arena created.
  static inline std::vector<Engine::Handle<Engine::Component>> _holders;
  // The index of the stage with the finish: the one after the last spawn area, since
  // every stage but the final one has bricks.
  static int FinalStageIndex() { return static_cast<int>(_holders.size()); }

  void Awake() override;
  // Called at the end of every arena's creation; the level end lays its fall-out
  // zones and finish through it.
  static inline std::function<void(Arena&)> OnCreated;

  // Step slots counted when created (also reported to analytics).
  int stepSlotCount() const { return stepSlotCount_; }

  // The area incAmount places after holder; none for the last area, an area not in
  // the list, a list of fewer than two, or a target outside the list.
  static Zelvan::Entity::Environment::ICollectiblePositionHolder* GetNext(
      const Zelvan::Entity::Environment::ICollectiblePositionHolder* holder, int incAmount);
  // The i-th area of the list, or none.
  static Zelvan::Entity::Environment::ICollectiblePositionHolder* HolderAt(int i);
  // The crossing list of the i-th area: its "Crossings" child, where the crossings
  // of that stage are authored. None (logged) when out of range or absent.
  static Engine::GameObject* GetPassableHolderFromIndex(int i);

  // Levels 39 to 77, 117 to 155, ... run without obstacles.
  static bool LevelRemovesObstacles(int level) { return (level / 39) % 2 == 1; }

 private:
  int stepSlotCount_ = 0;
};
