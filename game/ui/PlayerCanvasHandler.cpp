/*
 * Gives each character's tag its name and keeps the tag turned with the camera. Awake prepares the
 * shared name list and the shared index, and Start draws from them, so the two phases must not be
 * merged. The player's tag takes the saved name instead and leaves the index alone.
 */
#include "game/ui/PlayerCanvasHandler.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/render/components/Camera.h"
#include "game/core/SaveSystem.h"
#include "game/ui/LocalizerExtention.h"
#include "game/util/Interpolation.h"

namespace Zelvan::UI {

void PlayerCanvasHandler::Awake() {
  if (!canvas) canvas = transform();
  if (Engine::Text* t = playerNickText.get()) t->gameObject()->SetActive(true);
  if (Engine::Text* t = playerNick.get()) t->gameObject()->SetActive(false);
  if (!marker) {
    if (Engine::Transform* m = transform()->Find("Marker")) marker = m->gameObject();
  }
  if (Engine::GameObject* m = marker.get()) m->SetActive(false);
  if (Engine::Camera* cam = Engine::Camera::main()) camera = cam->transform();
  // Every tag rebuilds the list; all tags are created before any starts, so the
  // last rebuild is the one shuffle every opponent draws from.
  nicks = Translation::LocalizerExtention::GetNickNames();
  Utility::CollectionRandomiser::ShuffleList(nicks, static_cast<int>(Engine::Random::NextUInt()));
  // Reset together with the shuffle, so names are handed out from the head of the new order.
  index = 0;
}

void PlayerCanvasHandler::Start() {
  if (isPlayer) {
    ShowName(Save::SaveSystem::PlayerName());
    return;
  }
  if (nicks.empty()) return;
  // With three names the fourth opponent has index 3 and gets the first name again.
  ShowName(nicks[static_cast<size_t>(index) % nicks.size()]);  // more tags than names: around again
  ++index;
}

void PlayerCanvasHandler::ShowName(const std::string& name) {
  if (Engine::Text* t = playerNick.get()) t->text.clear();
  Translation::LocalizerExtention::Text(playerNickText.get(), name);
}

std::string PlayerCanvasHandler::Nick() const {
  const Engine::Text* t = playerNickText.get();
  return t ? t->text : std::string();
}

// Stores the text as given; the name entry field cleans it before calling this.
void PlayerCanvasHandler::SetPlayerName(const std::string& s) {
  ShowName(s);
  Save::SaveSystem::PlayerName(s);
}

void PlayerCanvasHandler::HidePlayerNames() {
  for (PlayerCanvasHandler* h : Engine::Runtime::FindObjectsOfType<PlayerCanvasHandler>()) {
    if (Engine::Text* t = h->playerNick.get()) t->gameObject()->SetActive(false);
    if (Engine::Text* t = h->playerNickText.get()) t->gameObject()->SetActive(false);
  }
}

void PlayerCanvasHandler::LateUpdate() {
  // Awake may run when there is no main camera, so the lookup is repeated until one is found.
  if (!camera) {
    Engine::Camera* cam = Engine::Camera::main();
    if (!cam) return;
    camera = cam->transform();
  }
  Engine::Transform* tag = canvas.get();
  Engine::Transform* cam = camera.get();
  if (!tag || !cam) return;
  // Points from the camera to the tag, so the tag's forward axis leads away from the viewer; the
  // opposite direction would turn its back to the camera.
  Engine::Vector3 look = tag->position() - cam->position();
  // Closer than 0.0001 units there is no usable direction, so the tag keeps its last rotation.
  if (look.sqrMagnitude() < 1e-8f) return;
  tag->SetRotation(Engine::Quaternion::LookRotation(look));
}

void PlayerCanvasHandler::ResetForTests() {
  nicks.clear();
  index = 0;
}

}  // namespace Zelvan::UI
