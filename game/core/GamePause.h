#pragma once
// The pause overlay of the in-game canvas: active = game time frozen. A press on the
// overlay (or, on phones, a finger sliding onto it) resumes.
#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"

class GamePause : public Engine::Behaviour, public Engine::IPointerDownHandler, public Engine::IPointerEnterHandler {
 public:
  void SetPause(bool pause);
  void SetPauseCall(int pause) { SetPause(pause != 0); }
  void OnPointerDown(Engine::PointerEventData& e) override;
  void OnPointerEnter(Engine::PointerEventData& e) override;  // mobile platforms only
};
