#pragma once
// The camera rig: follows the player smoothly and pulls back the more bricks the
// player carries, so the growing stack stays in view. Its first child holds the camera.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "game/util/Interpolation.h"

namespace Zelvan::Entity::Collectibles::Collectors {
class ICharacterCollectibleHandler;
}

namespace Zelvan::Core {

class CameraFollow : public Engine::Behaviour {
 public:
  static constexpr float kSearchInterval = 0.2f;
  static constexpr float kFollowCoefficient = 0.1f;

  Engine::Handle<Engine::Transform> toFollow;
  DataHolders::TransformInterpolater _transformInterpolater;
  float sensivity = 0.25f;
  bool haveGuideBuildBridge = false;
  bool inGuideBuild = false;

  void Start() override;
  void LateUpdate() override;
  void ChangeToFollow(Engine::Transform* t);
  void RestoreToFollow();
  void SkipGuideBuildBridge() { haveGuideBuildBridge = true; }
  Engine::Vector3 TargetPosition() const;

 private:
  Engine::Routine FindPlayer();
  bool TryFindPlayer();
  Entity::Collectibles::Collectors::ICharacterCollectibleHandler* handler_ = nullptr;
  Engine::Handle<Engine::Behaviour> handlerObject_;  // the carrier as a component, to see it die
};

}  // namespace Zelvan::Core
