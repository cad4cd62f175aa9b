#include "game/ai/AIMovement.h"

namespace Zelvan::Actions::Movement {

void AIMovement::CalculateMovement() {
  if (!hasTarget_) {
    MoveTo(Engine::Vector3::zero());
    return;
  }
  Engine::Vector3 to = target_ - transform()->position();
  to.y = 0;
  if (to.sqrMagnitude() < 0.04f) {
    hasTarget_ = false;
    MoveTo(Engine::Vector3::zero());
    OnJobDone.Raise();
    return;
  }
  MoveTo(to);
}

}  // namespace Zelvan::Actions::Movement
