/*
 * Finds interface objects by their scene path and taps them at their centre through the event
 * system. A tap goes out only if the control, or something inside it, is what a touch at that
 * point would hit.
 */
#include "app/AutoplayScreen.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace App {

Engine::GameObject* FindShown(const std::string& path) {
  // Without a slash the whole path is the root's name, and the root itself is the result.
  size_t slash = path.find('/');
  Engine::GameObject* root = Engine::Runtime::Find(path.substr(0, slash));
  if (!root) return nullptr;
  Engine::GameObject* go = root;
  if (slash != std::string::npos) {
    Engine::Transform* t = root->transform()->Find(path.substr(slash + 1));
    go = t ? t->gameObject() : nullptr;
  }
  return go && go->activeInHierarchy() ? go : nullptr;
}

bool TapShown(Engine::GameObject* go, int finger) {
  auto* rect = go && go->activeInHierarchy() ? go->GetComponent<Engine::RectTransform>() : nullptr;
  if (!rect) return false;
  // Layout is brought up to date first, since the rectangle read next decides where the tap lands.
  Engine::UiSystem::Get().UpdateLayout();
  Engine::Vector2 at = rect->screenRect().center();
  Engine::GameObject* hit = Engine::EventSystem::Get().Raycast(at);
  // The hit may be a child of the control, such as its label, so the search climbs the parents
  // until it meets go.
  for (Engine::Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent()) {
    if (t->gameObject() != go) continue;
    Engine::EventSystem::InjectClick(at, finger);
    return true;
  }
  return false;  // covered (a dialog or an ad over it): not tappable yet
}

}  // namespace App
