#include "game/ui/UIManager.h"

#include "engine/core/Runtime.h"

void UIManager::Awake() {
  if (instance_) {
    Engine::Runtime::Destroy(gameObject());
    return;
  }
  instance_ = this;
}

void UIManager::OnDestroy() {
  if (instance_.get() == this) instance_ = nullptr;
}

void UIManager::Switch(const Engine::Handle<Engine::GameObject>& off, const Engine::Handle<Engine::GameObject>& on) {
  if (off) off->SetActive(false);
  if (on) on->SetActive(true);
}
