/*
 * Couples game time to the overlay's active state; resuming sets the scale to 1, whatever it was
 * before the pause.
 */
#include "game/core/GamePause.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

void GamePause::SetPause(bool pause) {
  Engine::Time::SetTimeScale(pause ? 0.0f : 1.0f);
  gameObject()->SetActive(pause);
}

void GamePause::OnPointerDown(Engine::PointerEventData&) { SetPause(false); }

void GamePause::OnPointerEnter(Engine::PointerEventData&) {
  if (Engine::Application::isMobilePlatform) SetPause(false);
}
