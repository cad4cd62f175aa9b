#pragma once
// The podium: the first character to step on it ranks everybody, the best are
// carried onto the numbered stands, and its own level end decides the result.
// Outside variant 2 it stays; in variant 2 it removes itself for the end passable.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "game/bricks/ColorPalette.h"

#include "engine/physics/components/Collider.h"
#include "engine/render/components/Renderer.h"
#include "engine/ui/Text.h"
namespace Zelvan::Controllers::Playables {
class ActionController;
}

namespace Zelvan::Entity::Environment::LevelEnd {

class IStandingStage {
 public:
  virtual ~IStandingStage() = default;
  virtual Engine::Renderer* renderer() const = 0;
  virtual Engine::Transform* refTransform() const = 0;
  virtual void ChangeColor(Engine::Color c) = 0;
};

class StandingStage : public Engine::Behaviour, public IStandingStage {
 public:
  Engine::Renderer* renderer() const override { return renderer_.get(); }
  Engine::Transform* refTransform() const override { return refTransform_.get(); }
  void ChangeColor(Engine::Color c) override;
  void Awake() override;
  void Start() override;
  Engine::Text* standingText() const { return standingText_.get(); }

 private:
  void FindParts();
  Engine::Handle<Engine::Renderer> renderer_;
  Engine::Handle<Engine::Transform> refTransform_;
  Engine::Handle<Engine::Text> standingText_;
};

class StandingHolder : public Engine::Behaviour {
 public:
  static constexpr float CarrySeconds = 0.5f;
  static constexpr float TurnSeconds = 0.75f;
  static constexpr float StopDelay = 0.65f;
  static constexpr float ExplosionForce = 750.0f;
  static constexpr float ExplosionRadius = 100.0f;
  // The stands of the live podium, in child order.
  static inline std::vector<Engine::Handle<StandingStage>> _standingStages;

  bool worked() const { return worked_; }
  void Awake() override;
  void OnTriggerEnter(Engine::Collider* other) override;

  // Every character under the level's character root, by descending world z (equal
  // z keeps the found order), then the arrival swapped into first place.
  static std::vector<Controllers::Playables::ActionController*> Rank(Engine::GameObject* arrival);

 private:
  Engine::Routine Place(Engine::Handle<Engine::GameObject> character, Engine::Handle<StandingStage> stand);
  Engine::Routine StopLater();
  bool worked_ = false;
};

}  // namespace Zelvan::Entity::Environment::LevelEnd
