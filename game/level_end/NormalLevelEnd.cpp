/*
 * Picks the won or lost look each time the panel is enabled, then keeps the sun turning frame by
 * frame.
 */
#include "game/level_end/NormalLevelEnd.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/level_end/EndCanvas.h"

void NormalLevelEnd::OnEnable() {
  // The shared canvas is tried first, then one among the parents. With neither, the result counts
  // as lost.
  EndCanvas* canvas = EndCanvas::instance();
  if (!canvas) canvas = GetComponentInParent<EndCanvas>();
  const bool won = canvas && canvas->gameResult;
  for (auto& o : winObjects)
    if (auto* go = o.get()) go->SetActive(won);
  for (auto& o : lossObjects)
    if (auto* go = o.get()) go->SetActive(!won);
  if (auto* sun = rotatingSun.get()) sun->color = won ? winColor : failColor;
}

void NormalLevelEnd::Update() {
  // Real time: the sun turns on a paused screen too.
  Engine::Image* sun = rotatingSun.get();
  if (!sun || sunDegreesPerSecond == 0) return;
  Engine::Transform* t = sun->transform();
  // Scaled by frame time: at 20 degrees per second, a frame of 0.05 s turns the sun by -1 degree
  // around z.
  t->SetLocalRotation(t->localRotation() *
                      Engine::Quaternion::Euler(0, 0, -sunDegreesPerSecond * Engine::Time::unscaledDeltaTime()));
}
