#pragma once
// Added to every arena when it is created: lays the fall-out zones ("LevelEnd"
// triggers) under each stage and crossing from their ground, and puts the podium
// and variant 2's end passable into the final stage. An arena without a final stage
// is named in the log; its level then ends when a character reaches its last stage.
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace Zelvan::Entity::Environment::LevelEnd {

class LevelEndArena : public Engine::Behaviour {
 public:
  static constexpr const char* PodiumPrefab = "prefabs/level_end/Podium.json";
  static constexpr const char* EndPassablePrefab = "prefabs/level_end/EndPassable.json";
  static constexpr float ZoneGap = 1.5f;     // below a platform's underside
  static constexpr float ZoneMargin = 4.0f;  // around a platform, each side
  static constexpr float ZoneDepth = 2.0f;

  void Awake() override;
  int zoneCount() const { return zones_; }

 private:
  void AddZone(const std::string& name, Engine::Transform* parent, float minX, float maxX, float bottom, float minZ,
               float maxZ, float margin);
  void ZonesUnder(Engine::Transform* stage);
  void BuildFinish(Engine::Transform* finalStage, Engine::Transform* placeholder);
  void FinishAtLastStage(Engine::Transform* lastStage);
  struct Ground {
    float minX, maxX, minY, minZ, maxZ;
  };
  std::vector<Ground> grounds_;
  int zones_ = 0;
};

}  // namespace Zelvan::Entity::Environment::LevelEnd
