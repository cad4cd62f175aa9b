/*
 * Shows the saved sound and vibration settings as switches and flips them on request. A handler
 * changes the saved value first, then redraws from it and passes it on to the audio listener or
 * the haptics, so the save is the one source of the state. The other buttons open the privacy
 * documents or the test tool.
 */
#include "game/ui/SettingsCanvas.h"

#include "engine/audio/components/AudioListener.h"
#include "game/core/SaveSystem.h"
#include "game/fx/Taptic.h"
#include "game/publisher/AD.h"
#include "game/publisher/ChannelSdk.h"
#include "game/publisher/GameConfigs.h"
#include "game/publisher/GameCtrl.h"
#include "game/ui/LocalizerExtention.h"
#include "game/util/TextTables.h"
#include "game/ui/UIManager.h"

using Zelvan::Save::SaveSystem;
using Zelvan::Translation::LocalizerExtention;

namespace {
// Draws one switch: on gives slider value 1 and sprite 1, off gives 0 and 0. A missing slider or
// image is skipped, and with a missing sprite the picture stays as it was. The slider is set
// without notification, so drawing the state does not count as a change by the player.
void ShowSwitch(Engine::Slider* slider, Engine::Image* image, const std::vector<Engine::SpritePtr>& sprites, bool on) {
  if (slider) slider->SetValueWithoutNotify(on ? 1.0f : 0.0f);
  size_t i = on ? 1 : 0;
  if (image && i < sprites.size() && sprites[i]) image->sprite = sprites[i];
}
}  // namespace

void SettingsCanvas::ShowSound() {
  ShowSwitch(soundSlider.get(), soundImage.get(), soundSprites, SaveSystem::SoundOn());
}

void SettingsCanvas::ShowVibration() {
  ShowSwitch(vibrationSlider.get(), vibrationImage.get(), vibrationSprites, SaveSystem::VibrationOn());
}

void SettingsCanvas::Awake() {
  ShowSound();
  ShowVibration();
  // The test tool button is visible only in test mode.
  if (Engine::GameObject* b = toolButton.get()) b->SetActive(Quilm::GameCtrl::testMode());
  LocalizerExtention::Text(settingsHeader.get(), ML::setting::title);
  LocalizerExtention::Text(privacyBtnText.get(), ML::setting::privacy);
  LocalizerExtention::Text(protocolBtnText.get(), ML::setting::protocol.cn);  // Chinese only
  LocalizerExtention::Text(emailText.get(), Quilm::GameConfigs::channelConfig().contact_us);
}

// Opened on enable and closed in OnDisable, so the ad message lasts as long as the dialog is
// shown.
void SettingsCanvas::OnEnable() { Quilm::AD::OpenLoadMsg(0.85f, true); }
void SettingsCanvas::OnDisable() { Quilm::AD::CloseLoadMsg(); }

void SettingsCanvas::OnSoundSwitch() {
  Zelvan::Fx::Taptic::Light();
  SaveSystem::SoundOn(!SaveSystem::SoundOn());
  ShowSound();
  // Pause is the inverse of the setting just saved: sound on means not paused.
  Engine::AudioListener::SetPause(!SaveSystem::SoundOn());  // the master mute
}

void SettingsCanvas::OnVibrationSwitch() {
  SaveSystem::VibrationOn(!SaveSystem::VibrationOn());
  if (Engine::Slider* s = vibrationSlider.get()) s->SetValueWithoutNotify(SaveSystem::VibrationOn() ? 1.0f : 0.0f);
  // The haptics keep their own flag, so the new setting must be copied there to take effect at
  // once.
  Zelvan::Fx::Taptic::tapticOn = SaveSystem::VibrationOn();
  ShowVibration();
}

void SettingsCanvas::OnPrivacy() {
  Zelvan::Fx::Taptic::Light();
  CoreManager::OpenPrivacyPolicy();
}

void SettingsCanvas::OnAgreement() {
  Zelvan::Fx::Taptic::Light();
  CoreManager::OpenUserAgreementByWeb();
}

void SettingsCanvas::OnTestTool() {
  Zelvan::Fx::Taptic::Light();
  if (UIManager* ui = UIManager::instance()) ui->ShowTestTool();
}
