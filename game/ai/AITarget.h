#pragma once
// Things an AI walks to: a brick, a crossing, a character. Each is a list of
// points in walking order; a crossing's list is the approach in front of it and
// the arrival on the stage it leads to.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"  // Handle<Transform> casts to it

namespace Zelvan::Entity::AITargets {

class IAITarget {
 public:
  enum class Type { Collectible = 0, Passable = 1, Character = 2 };
  virtual ~IAITarget() = default;
  // False when any point's transform is gone (the brick was destroyed, say).
  virtual bool TargetPositions(std::vector<Engine::Vector3>& out) const = 0;
  virtual int PointCount() const = 0;
  virtual Engine::Transform* targetRoot() const = 0;
  virtual Type TargetType() const = 0;
};

class AITarget : public Engine::Behaviour, public IAITarget {
 public:
  std::vector<Engine::Handle<Engine::Transform>> targets;

  bool TargetPositions(std::vector<Engine::Vector3>& out) const override;
  int PointCount() const override { return static_cast<int>(targets.size()); }
  Engine::Transform* targetRoot() const override { return targets.empty() ? nullptr : targets.front().get(); }
  Type TargetType() const override { return type; }
  // Whether every point still exists.
  bool Available() const;

 protected:
  Type type = Type::Collectible;
};

class CollectibleAITarget : public AITarget {
 public:
  void Awake() override { type = Type::Collectible; }
};

class CharacterAITarget : public AITarget {
 public:
  void Awake() override { type = Type::Character; }
};

// On the crossing's own object. Authored: entry, arrival, approach. The entry gives
// way to the approach, and the default controller walks only approach, arrival.
class PassableAITarget : public AITarget {
 public:
  static constexpr int kAuthoredPoints = 3;
  void Awake() override;
};

}  // namespace Zelvan::Entity::AITargets
