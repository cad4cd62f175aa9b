#pragma once
// The start screen: coins, keys, the name entry and the language's pictures. While
// it is up the cross-promotion icons show.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

class StartCanvas : public Engine::Behaviour {
 public:
  Engine::Handle<Engine::Text> cashText, enterNameText, tapToStartText;
  Engine::Handle<Engine::InputField> inputText, inputNickName;
  Engine::Handle<Engine::GameObject> NickNamePanel, keyPanel;
  Engine::Handle<Engine::Image> shopImage, settingImage;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void ShowCoinsAndKeys();
};
