#pragma once
// On the ground of a stage: the crossings that lead off it, and which of them suits
// a colour best.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"  // Handle<Transform> casts to it
#include "game/ai/AITarget.h"

namespace Zelvan::DataHolders {

class PassableAITargetHolderBase : public Engine::Behaviour {
 public:
  const std::vector<Engine::Handle<Entity::AITargets::AITarget>>& passables() const { return passables_; }
  // The crossing with the best Availability for c; a random one when every crossing
  // scores the same; none without crossings.
  Entity::AITargets::AITarget* GetBestOptionUpToColor(Engine::Color c);
  // Whether one of its crossings leaves the stage of that index.
  bool LeadsFrom(int stageIndex) const;

 protected:
  std::vector<Engine::Handle<Entity::AITargets::AITarget>> passables_;
  // Reused by every choice: (target, score).
  std::vector<std::pair<Entity::AITargets::AITarget*, float>> scored_;
};

// Takes every target under its grandparent.
class SingleGroundPassableAITargetHolder : public PassableAITargetHolderBase {
 public:
  void Awake() override;
};

// Takes the crossings it is given, in order.
class MultipleGroundPassableAITargetHolder : public PassableAITargetHolderBase {
 public:
  std::vector<Engine::Handle<Entity::AITargets::AITarget>> passableBridges;
  void Awake() override;
};

}  // namespace Zelvan::DataHolders
