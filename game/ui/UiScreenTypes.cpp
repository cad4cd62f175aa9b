/*
 * Binds the screen components to the names used in authored data: for each type a registry name,
 * the fields that can be loaded and the methods that can be called by name. Plain fields are bound
 * by member pointer. Sprites are authored as path strings, so they pass through ReadSprite or
 * ReadSprites, which return false when the JSON has the wrong form. RegisterTypes calls
 * RegisterScreenTypes and also hands ResetScreensForTests to the reset registry.
 */
#include "game/ui/UiScreenTypes.h"

#include "engine/core/RegistryFields.h"
#include "game/core/GamePause.h"
#include "game/ui/ExitCanvas.h"
#include "game/ui/FloatTipCanvas.h"
#include "game/ui/GameCanvas.h"
#include "game/ui/InputFieldEventHandler.h"
#include "game/util/LanguageText.h"
#include "game/ui/PlayerCanvasHandler.h"
#include "game/ui/SettingsCanvas.h"
#include "game/ui/StartCanvas.h"
#include "game/ui/TextLocalizer.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIStart.h"

namespace Zelvan::UI {
namespace {

// Takes null or a path string. Null clears the sprite and counts as success, so a picture can be
// left out on purpose; any other JSON type returns false and leaves out as it was.
bool ReadSprite(Engine::SpritePtr& out, const nlohmann::json& j) {
  if (j.is_null()) {
    out = nullptr;
    return true;
  }
  if (!j.is_string()) return false;
  // The result is not tested: a path that fails to load still returns true, because the return
  // value speaks only of the JSON's form.
  out = Engine::Sprite::Load(j.get<std::string>());  // a missing file is logged there
  return true;
}

// Fills a sprite list in authored order. Anything but an array is refused before out is touched.
bool ReadSprites(std::vector<Engine::SpritePtr>& out, const nlohmann::json& j) {
  if (!j.is_array()) return false;
  // Sized first with empty sprites, so each entry keeps its authored index even when a neighbour
  // is null or malformed. Whatever the list held before is dropped.
  out.assign(j.size(), nullptr);
  bool ok = true;
  // The &= keeps reading after a bad entry, where && would stop. For a list of a path, the number
  // 5 and another path, slots 0 and 2 are loaded, slot 1 stays empty and the result is false.
  for (size_t i = 0; i < j.size(); ++i) ok &= ReadSprite(out[i], j[i]);
  return ok;
}

}  // namespace

// The strings are what authored data refers to. A C++ member can be renamed freely while its
// string stays; changing a string cuts off the data that uses it. Prefixes differ from type to
// type, as with TextLocalizer and Zelvan.UI.UIStart, so take a name from here and do not derive it
// from the namespace.
void RegisterScreenTypes() {
  using Engine::LoadContext;
  using Engine::Registry;
  using nlohmann::json;
  // The authored key lang fills the member language. Localizer::lang, which TextLocalizer and
  // ImageSwapper compare, is a different member and is not bound here.
  Registry::Register<Translation::Localizer>("Zelvan.Translation.Localizer")
      .Field("lang", &Translation::Localizer::language)
      .Field("cnAsset", &Translation::Localizer::cnAsset)
      .Field("enAsset", &Translation::Localizer::enAsset);
  // The text field may be left unset, since Start then looks for a Text on the same object.
  Registry::Register<TextLocalizer>("TextLocalizer")
      .Field("text", &TextLocalizer::text)
      .Field("cnString", &TextLocalizer::cnString)
      .Field("engString", &TextLocalizer::engString);
  // The sprites need Custom readers because the data holds a path and the member a loaded sprite.
  // Both languages' pictures are loaded with the component; the choice between them comes later,
  // in Awake.
  Registry::Register<ImageSwapper>("ImageSwapper")
      .Field("image", &ImageSwapper::image)
      .Custom("cnSprite", [](ImageSwapper& s, const json& j, LoadContext&) { return ReadSprite(s.cnSprite, j); })
      .Custom("enSprite", [](ImageSwapper& s, const json& j, LoadContext&) { return ReadSprite(s.enSprite, j); });

  // Canvases can be left unset, as the transitions skip empty handles. The four toggles are bound
  // under their plain names to the Call variants, which take an int: an authored 1 opens and 0
  // closes. A new toggle with a bool parameter needs such a variant to follow the same pattern.
  // openStandings is not bound, as it is set during play.
  Registry::Register<UIManager>("UIManager")
      .Field("startCanvas", &UIManager::startCanvas)
      .Field("gameCanvas", &UIManager::gameCanvas)
      .Field("addSpeedCanvas", &UIManager::addSpeedCanvas)
      .Field("endCanvas", &UIManager::endCanvas)
      .Field("settingsCanvas", &UIManager::settingsCanvas)
      .Field("firstToPlaneCanvas", &UIManager::firstToPlaneCanvas)
      .Field("shopCanvas", &UIManager::shopCanvas)
      .Field("skinProgressCanvas", &UIManager::skinProgressCanvas)
      .Field("preBonusCanvas", &UIManager::preBonusCanvas)
      .Field("chestCanvas", &UIManager::chestCanvas)
      .Field("reviveCanvas", &UIManager::reviveCanvas)
      .Field("loadingCanvas", &UIManager::loadingCanvas)
      .Field("exitCanvas", &UIManager::exitCanvas)
      .Field("testToolCanvas", &UIManager::testToolCanvas)
      .Field("floatTipCanvas", &UIManager::floatTipCanvas)
      .Method("StartToShopCanvas", &UIManager::StartToShopCanvas)
      .Method("ShopToStartCanvas", &UIManager::ShopToStartCanvas)
      .Method("StartToGameCanvas", &UIManager::StartToGameCanvas)
      .Method("GameToEndCanvas", &UIManager::GameToEndCanvas)
      .Method("GameToReviveCanvas", &UIManager::GameToReviveCanvas)
      .Method("ReviveToGameCanvas", &UIManager::ReviveToGameCanvas)
      .Method("ReviveToEndCanvas", &UIManager::ReviveToEndCanvas)
      .Method("EndToSkinUnlockCanvas", &UIManager::EndToSkinUnlockCanvas)
      .Method("EndToBonusCanvas", &UIManager::EndToBonusCanvas)
      .Method("EndToChestCanvas", &UIManager::EndToChestCanvas)
      .Method("BonusToSkinCanvas", &UIManager::BonusToSkinCanvas)
      .Method("ChestToLoadingCanvas", &UIManager::ChestToLoadingCanvas)
      .Method("EndToLoadingCanvas", &UIManager::EndToLoadingCanvas)
      .Method("SkinToLoadingCanvas", &UIManager::SkinToLoadingCanvas)
      .Method("ShowTestTool", &UIManager::ShowTestTool)
      .Method("SettingsCanvasToggle", &UIManager::SettingsCanvasToggleCall)
      .Method("ExitCanvasToggle", &UIManager::ExitCanvasToggleCall)
      .Method("FirstToPlaneCanvasToggle", &UIManager::FirstToPlaneCanvasToggleCall)
      .Method("AddSpeedCanvasToggle", &UIManager::AddSpeedCanvasToggleCall);

  Registry::Register<GameCanvas>("GameCanvas")
      .Field("keyPanel", &GameCanvas::keyPanel)
      .Field("gamePause", &GameCanvas::gamePause)
      .Field("guideBuildBridge", &GameCanvas::guideBuildBridge)
      .Method("OpenKeyPanel", &GameCanvas::OpenKeyPanel)
      .Method("CloseKeyPanel", &GameCanvas::CloseKeyPanel);

  // Keys repeat the member spelling exactly, including the capital in NickNamePanel.
  Registry::Register<StartCanvas>("StartCanvas")
      .Field("cashText", &StartCanvas::cashText)
      .Field("enterNameText", &StartCanvas::enterNameText)
      .Field("tapToStartText", &StartCanvas::tapToStartText)
      .Field("inputText", &StartCanvas::inputText)
      .Field("inputNickName", &StartCanvas::inputNickName)
      .Field("NickNamePanel", &StartCanvas::NickNamePanel)
      .Field("keyPanel", &StartCanvas::keyPanel)
      .Field("shopImage", &StartCanvas::shopImage)
      .Field("settingImage", &StartCanvas::settingImage);
  // Only the handles are authored. The ad name and the bonus flag are worked out in Awake, so data
  // cannot set them.
  Registry::Register<UIStart>("Zelvan.UI.UIStart")
      .Field("levelText", &UIStart::levelText)
      .Field("txtRvButton", &UIStart::txtRvButton)
      .Field("btnRvButton", &UIStart::btnRvButton)
      .Method("ActivateCounter", &UIStart::ActivateCounter)
      .Method("StartGame", &UIStart::StartGame)
      .Method("OnClick_RvButton", &UIStart::OnClick_RvButton);
  // Left out of the data, from and stepSeconds stay at 3 and 1. Run counts its steps in its own
  // loop variable, so calling DecreaseCounter by name lowers the number shown without shortening
  // the countdown.
  Registry::Register<UICounter>("Zelvan.UI.UICounter")
      .Field("from", &UICounter::from)
      .Field("stepSeconds", &UICounter::stepSeconds)
      .Field("counterText", &UICounter::counterText)
      .Method("DecreaseCounter", &UICounter::DecreaseCounter)
      .Method("Done", &UICounter::Done);

  Registry::Register<PlayerCanvasHandler>("Zelvan.UI.PlayerCanvasHandler")
      .Field("canvas", &PlayerCanvasHandler::canvas)
      .Field("playerNick", &PlayerCanvasHandler::playerNick)
      .Field("playerNickText", &PlayerCanvasHandler::playerNickText)
      .Field("marker", &PlayerCanvasHandler::marker)
      .Field("isPlayer", &PlayerCanvasHandler::isPlayer);
  Registry::Register<InputFieldEventHandler>("InputFieldEventHandler")
      .Field("tipInvalidName", &InputFieldEventHandler::tipInvalidName)
      .Field("playerCanvasHandler", &InputFieldEventHandler::playerCanvasHandler)
      .Field("input", &InputFieldEventHandler::input)
      .Method("ChangeNick", &InputFieldEventHandler::ChangeNick)
      .Method("ChangeNickInputed", &InputFieldEventHandler::ChangeNickInputed);

  // Both sprite lists keep authored positions, null entries included, so an index in the data is
  // the same index in the vector.
  Registry::Register<SettingsCanvas>("SettingsCanvas")
      .Field("vibrationSlider", &SettingsCanvas::vibrationSlider)
      .Field("soundSlider", &SettingsCanvas::soundSlider)
      .Field("vibrationImage", &SettingsCanvas::vibrationImage)
      .Field("soundImage", &SettingsCanvas::soundImage)
      .Custom("soundSprites",
              [](SettingsCanvas& s, const json& j, LoadContext&) { return ReadSprites(s.soundSprites, j); })
      .Custom("vibrationSprites",
              [](SettingsCanvas& s, const json& j, LoadContext&) { return ReadSprites(s.vibrationSprites, j); })
      .Field("toolButton", &SettingsCanvas::toolButton)
      .Field("settingsHeader", &SettingsCanvas::settingsHeader)
      .Field("privacyBtnText", &SettingsCanvas::privacyBtnText)
      .Field("protocolBtnText", &SettingsCanvas::protocolBtnText)
      .Field("emailText", &SettingsCanvas::emailText)
      .Method("OnSoundSwitch", &SettingsCanvas::OnSoundSwitch)
      .Method("OnVibrationSwitch", &SettingsCanvas::OnVibrationSwitch)
      .Method("OnPrivacy", &SettingsCanvas::OnPrivacy)
      .Method("OnAgreement", &SettingsCanvas::OnAgreement)
      .Method("OnTestTool", &SettingsCanvas::OnTestTool);
  Registry::Register<ExitCanvas>("ExitCanvas")
      .Field("title", &ExitCanvas::title)
      .Field("txtBtnExit", &ExitCanvas::txtBtnExit)
      .Field("txtBtnCancel", &ExitCanvas::txtBtnCancel)
      .Field("timeScale", &ExitCanvas::timeScale)
      .Method("Exit", &ExitCanvas::Exit)
      .Method("Cancel", &ExitCanvas::Cancel);
  // UIManager::ShowFloatTip reaches this type through the manager's floatTipCanvas field; with
  // that field unset it returns without showing anything.
  Registry::Register<FloatTipCanvas>("FloatTipCanvas").Field("tip", &FloatTipCanvas::tip);
  Registry::Register<FloatTip>("FloatTip").Field("tipCanvas", &FloatTip::tipCanvas).Field("txt", &FloatTip::txt);
}

// Covers state held by the classes and not by their instances, which would otherwise carry over
// from one test to the next. A screen type that gains such state needs its reset added here.
void ResetScreensForTests() {
  PlayerCanvasHandler::ResetForTests();
  Translation::Localizer::ResetForTests();
}

}  // namespace Zelvan::UI
