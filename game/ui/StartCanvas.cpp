/*
 * Fills the start screen from the save and the text table, reports that it was shown, and opens
 * the ads that go with it. Awake does the one-time setup, while OnEnable and OnDisable handle what
 * changes with each showing.
 */
#include "game/ui/StartCanvas.h"

#include "game/core/GameManager.h"
#include "game/core/SaveSystem.h"
#include "game/publisher/AD.h"
#include "game/publisher/TJ.h"
#include "game/ui/LocalizerExtention.h"
#include "game/util/TextTables.h"

using Zelvan::Translation::LocalizerExtention;

void StartCanvas::ShowCoinsAndKeys() {
  LocalizerExtention::Text(cashText.get(), "{0}", {std::to_string(Zelvan::Save::SaveSystem::Coins())});
  // The key panel shows what the chest room counts; it is built with that room.
}

void StartCanvas::Awake() {
  ShowCoinsAndKeys();
  if (Engine::GameObject* p = NickNamePanel.get()) p->SetActive(Zelvan::Core::GameManager::UseNickName);
  LocalizerExtention::Sprite(shopImage.get(), ML::start::spriteShop);
  LocalizerExtention::Sprite(settingImage.get(), ML::start::spriteSetting);
  LocalizerExtention::Text(enterNameText.get(), ML::start::enterName);
  LocalizerExtention::Text(tapToStartText.get(), ML::start::tapToStart);
  std::string name = Zelvan::Save::SaveSystem::PlayerName();
  // Both fields start with the saved name, set without notification so that filling them does not
  // run the name entry.
  if (Engine::InputField* f = inputText.get()) f->SetTextWithoutNotify(name);
  if (Engine::InputField* f = inputNickName.get()) f->SetTextWithoutNotify(name);
  TJ::GameShowHome();
  // Closed first, so the banner opened next does not meet one left from before.
  Quilm::AD::CloseBanner();
  Quilm::AD::OpenBanner();
}

void StartCanvas::OnEnable() {
  // Coins may have changed while the screen was hidden, so the count is read again at each
  // showing.
  ShowCoinsAndKeys();
  Quilm::AD::ShowHutui();
}

void StartCanvas::OnDisable() { Quilm::AD::HideHutui(false); }
