#pragma once
// The name tag above a character. Opponents take names from one shuffle of the
// language's nickname list, handed out in order; the player's tag shows the saved
// name. The tag turns every frame to face along the camera's line of sight.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"

namespace Zelvan::UI {

class PlayerCanvasHandler : public Engine::Behaviour {
 public:
  static inline std::vector<std::string> nicks;
  static inline int index = 0;

  Engine::Handle<Engine::Transform> canvas;     // the tag itself; this object when unset
  Engine::Handle<Engine::Text> playerNick;      // rich text, kept empty and hidden
  Engine::Handle<Engine::Text> playerNickText;  // plain text: the name
  Engine::Handle<Engine::GameObject> marker;    // child "Marker", hidden
  bool isPlayer = false;
  Engine::Handle<Engine::Transform> camera;

  std::string Nick() const;
  // Shows s and saves it as the player's name.
  void SetPlayerName(const std::string& s);
  // Hides both texts of every name tag in the scene.
  static void HidePlayerNames();

  void Awake() override;
  void Start() override;
  void LateUpdate() override;

  static void ResetForTests();

 private:
  void ShowName(const std::string& name);
};

}  // namespace Zelvan::UI
