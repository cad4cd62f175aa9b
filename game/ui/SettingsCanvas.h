#pragma once
// The settings dialog: sound and vibration switches (saved at once), the privacy
// documents and, in diagnostics mode, the test tools.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

class SettingsCanvas : public Engine::Behaviour {
 public:
  // Sliders used as switches: 1 on, 0 off. Sprites: index 0 off, 1 on.
  Engine::Handle<Engine::Slider> vibrationSlider, soundSlider;
  Engine::Handle<Engine::Image> vibrationImage, soundImage;
  std::vector<Engine::SpritePtr> soundSprites, vibrationSprites;
  Engine::Handle<Engine::GameObject> toolButton;
  Engine::Handle<Engine::Text> settingsHeader, privacyBtnText, protocolBtnText, emailText;

  void OnSoundSwitch();
  void OnVibrationSwitch();
  void OnPrivacy();
  void OnAgreement();
  void OnTestTool();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void ShowSound();
  void ShowVibration();
};
