/*
 * Moves the camera rig after a target, backing away along the view direction further with each
 * brick carried. Start launches a routine that looks for the player until one is found, then
 * stores its stack and jumps the rig into place. From then on LateUpdate eases toward the target,
 * with oldVector carrying the last position from frame to frame.
 */
#include "game/characters/CameraFollow.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/contracts/ICharacterCollectibleHandler.h"

namespace Zelvan::Core {

using Engine::Vector3;
using Entity::Collectibles::Collectors::IPlayerCollectibleHandler;

void CameraFollow::Start() { StartCoroutine(FindPlayer()); }

Engine::Routine CameraFollow::FindPlayer() {
  do {
    // The wait comes first, so even the first search happens only after the interval.
    co_await Engine::WaitForSeconds(kSearchInterval);
  } while (!TryFindPlayer());
}

bool CameraFollow::TryFindPlayer() {
  auto* player = Engine::Runtime::FindObjectOfType<IPlayerCollectibleHandler>();
  if (!player) return false;
  Engine::Behaviour& carrier = player->Carrier();
  handler_ = &player->Stack();
  // handler_ is a plain pointer into the carrier, so it may be used only while this handle is
  // alive; the two are set together.
  handlerObject_ = &carrier;
  toFollow = carrier.transform();
  // Placed at once with the authored pull-back; from then on 0.25 per brick.
  Vector3 target = TargetPosition();
  transform()->SetPosition(target);
  _transformInterpolater.oldVector = target;
  sensivity = 0.25f;
  return true;
}

Vector3 CameraFollow::TargetPosition() const {
  Engine::Transform* t = toFollow.get();
  if (!t) return transform()->position();
  // A carrier that has died counts as zero bricks, and its stack is not touched.
  int bricks = handlerObject_ && handler_ ? handler_->ballCount() : 0;
  Vector3 view = transform()->childCount() > 0 ? transform()->GetChild(0)->forward() : transform()->forward();
  // With sensivity 0.25, 8 bricks put the rig 2 units behind the target.
  return t->position() - view * (sensivity * static_cast<float>(bricks));
}

void CameraFollow::LateUpdate() {
  if (!toFollow) return;
  Vector3 target = TargetPosition();
  // The share of the remaining gap closed per frame: at 0.1, a gap of 10 to a still target shrinks
  // to 9, then 8.1.
  float k = _transformInterpolater.vectorLerpCoefficient;
  Vector3 next = inGuideBuild ? Vector3::LerpUnclamped(_transformInterpolater.oldVector, target, k)
                              : Vector3::Lerp(_transformInterpolater.oldVector, target, k);
  transform()->SetPosition(next);
  _transformInterpolater.oldVector = next;
}

void CameraFollow::ChangeToFollow(Engine::Transform* t) {
  toFollow = t;
  _transformInterpolater.vectorLerpCoefficient = kFollowCoefficient;
}

// If the player is gone, the current target stays.
void CameraFollow::RestoreToFollow() {
  if (handlerObject_) toFollow = handlerObject_->transform();
  _transformInterpolater.vectorLerpCoefficient = kFollowCoefficient;
}

}  // namespace Zelvan::Core
