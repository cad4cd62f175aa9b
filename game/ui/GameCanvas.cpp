/*
 * Keeps the first canvas that wakes as the shared instance and destroys a second one; the key
 * panel is switched through it.
 */
#include "game/ui/GameCanvas.h"

#include "engine/core/Runtime.h"
#include "game/core/GamePause.h"

void GameCanvas::Awake() {
  if (instance_) {
    Engine::Runtime::Destroy(gameObject());
    return;
  }
  instance_ = this;
}

void GameCanvas::OnDestroy() {
  // A destroyed duplicate must not clear the instance still in use.
  if (instance_.get() == this) instance_ = nullptr;
}

void GameCanvas::OpenKeyPanel() {
  if (Engine::GameObject* p = keyPanel.get()) p->SetActive(true);
}

void GameCanvas::CloseKeyPanel() {
  if (Engine::GameObject* p = keyPanel.get()) p->SetActive(false);
}
