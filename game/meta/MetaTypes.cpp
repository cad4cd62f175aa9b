/*
 * Binds the meta-game's components to the engine's registry by string name, so that loaded data
 * can fill their fields and refer to their button methods. RegisterTypes is the single entry
 * point. The three shop item classes go through one shared helper for the fields they inherit, and
 * sprite fields are read by the codec defined first. Alongside the types it adds process-scope
 * resets for class-wide state, which lives outside any component and so would not go away with
 * one.
 */
#include "game/meta/MetaTypes.h"

#include "engine/core/RegistryFields.h"
#include "engine/core/ResetRegistry.h"
#include "engine/ui/Sprite.h"
#include "game/meta/CoinAnimation.h"
#include "game/meta/CollectableObject.h"
#include "game/meta/ColorChange.h"
#include "game/meta/MoneyManager.h"
#include "game/meta/ShopCanvas.h"
#include "game/meta/SkinObject.h"
#include "game/meta/UnlockManager.h"

// Sprites by resource path ("builtin:..." for the drawn shapes); null for none.
namespace Engine {
// Tells the registry how a SpritePtr is read from JSON. The specialisation has to be declared
// ahead of the first registration that needs it, which is why it stands above RegisterTypes.
template <>
struct FieldCodec<SpritePtr> {
  static bool Read(const nlohmann::json& j, SpritePtr& out, LoadContext&) {
    // Null is a proper value here: it empties the sprite and counts as a successful read.
    if (j.is_null()) {
      out = nullptr;
      return true;
    }
    // A number, an object or any other kind fails the read and leaves the field as it was. Without
    // this test, get<std::string> would throw on such a value.
    if (!j.is_string()) return false;
    out = Sprite::Load(j.get<std::string>());  // a missing file is logged there
    // Success means the value had the right form, whatever Load gave back for the path.
    return true;
  }
};
}  // namespace Engine

namespace Zelvan::Meta {

namespace {
// A template because it accepts whichever builder Register produced for the item class. Pointers
// to Unlockable members also fit the derived classes, so a field added here reaches skins, brick
// styles and colours together.
template <class B>
void UnlockableFields(B b) {
  b.Field("state", &Unlockable::state)
      .Field("listIndex", &Unlockable::listIndex)
      .Field("unlockedMat", &Unlockable::unlockedMat)
      .Field("lockedMat", &Unlockable::lockedMat)
      .Field("buttonBackground", &Unlockable::buttonBackground)
      .Field("b", &Unlockable::b)
      .Field("buttonImage", &Unlockable::buttonImage)
      .Field("value", &Unlockable::value)
      .Field("valueText", &Unlockable::valueText)
      .Field("getText", &Unlockable::getText)
      .Field("buttonBackgroundSprites", &Unlockable::buttonBackgroundSprites)
      .Field("buttonBackgroundColors", &Unlockable::buttonBackgroundColors)
      .Field("cashText", &Unlockable::cashText)
      .Field("cList", &Unlockable::cList)
      .Field("purchaseItem", &Unlockable::purchaseItem)
      .Field("rvPurchaseObj", &Unlockable::rvPurchaseObj)
      .Field("cannotBuySprite", &Unlockable::cannotBuySprite)
      .Field("canBuySprite", &Unlockable::canBuySprite)
      .Field("cannotBuyColor", &Unlockable::cannotBuyColor)
      .Field("canBuyColor", &Unlockable::canBuyColor)
      .Field("isRVUnlock", &Unlockable::isRVUnlock)
      .Field("isPremiumUnlock", &Unlockable::isPremiumUnlock)
      .Method("ButtonClick", &Unlockable::ButtonClick);
}
}  // namespace

// The quoted names are the link to the data and are independent of the C++ identifiers: renaming a
// member leaves data working as long as its string stays the same.
void RegisterTypes() {
  using Engine::Registry;
  using Engine::ResetRegistry;
  using Engine::ResetScope;
  // On the instance that becomes the holder, Awake replaces this value with the saved coin count.
  Registry::Register<MoneyManager>("MoneyManager").Field("cash", &MoneyManager::cash);
  Registry::Register<CoinAnimation>("CoinAnimation")
      .Field("coinAmount", &CoinAnimation::coinAmount)
      .Field("firstSpawnWait", &CoinAnimation::firstSpawnWait)
      .Field("spawnWaitBetweenCoin", &CoinAnimation::spawnWaitBetweenCoin)
      .Field("coinPrefab", &CoinAnimation::coinPrefab)
      .Field("animatedCoinAmount", &CoinAnimation::animatedCoinAmount)
      .Field("target", &CoinAnimation::target)
      .Field("coinMoveSpeed", &CoinAnimation::coinMoveSpeed)
      .Field("coinStartMoveOffset", &CoinAnimation::coinStartMoveOffset)
      .Field("maxRandomXOffet", &CoinAnimation::maxRandomXOffet)
      .Field("maxRandomYOffet", &CoinAnimation::maxRandomYOffet)
      .Field("camera", &CoinAnimation::camera)
      .Field("cashText", &CoinAnimation::cashText)
      .Field("uiEnd", &CoinAnimation::uiEnd)
      .Field("winObjectHandler", &CoinAnimation::winObjectHandler)
      .Field("lossObjectHandler", &CoinAnimation::lossObjectHandler)
      .Field("bonusLevelEnd", &CoinAnimation::bonusLevelEnd);
  // The instance handle and both cash events are static, so subscribers would otherwise carry over
  // past a reset.
  ResetRegistry::Add("Meta.MoneyManager", ResetScope::Process, &MoneyManager::ResetForTests);
  // A payout left unpaid by a closed process is not paid by the next one.
  ResetRegistry::Add("Meta.LevelCash", ResetScope::Process, [] { CoinAnimation::LevelCash = 0; });

  Registry::Register<Collectable3DList>("Collectable3DList")
      .Field("children", &Collectable3DList::children)
      .Field("confetti", &Collectable3DList::confetti);
  // Field returns a builder, so the skin's own _type is added first and the shared fields continue
  // the same chain.
  UnlockableFields(Registry::Register<SkinObject>("SkinObject").Field("_type", &SkinObject::_type));
  UnlockableFields(Registry::Register<CollectableObject>("CollectableObject"));
  // The shared list also exposes "value", but ColorChange::SetValue puts 2000 there whenever it
  // runs, whatever number the data gave.
  UnlockableFields(Registry::Register<ColorChange>("ColorChange").Field("skinColor", &ColorChange::skinColor));
  Registry::Register<UnlockManager>("UnlockManager")
      .Field("leftImages", &UnlockManager::leftImages)
      .Field("rightImages", &UnlockManager::rightImages)
      .Field("skinMain", &UnlockManager::skinMain)
      .Field("collectableMain", &UnlockManager::collectableMain)
      .Field("colorMain", &UnlockManager::colorMain);
  Registry::Register<PanelButton>("PanelButton")
      .Field("buttonType", &PanelButton::buttonType)
      .Field("buttonImage", &PanelButton::buttonImage)
      .Field("usedSprite", &PanelButton::usedSprite)
      .Field("unusedSprite", &PanelButton::unusedSprite)
      .Field("usedColor", &PanelButton::usedColor)
      .Field("unusedColor", &PanelButton::unusedColor)
      .Field("tabText", &PanelButton::tabText);
  // RewardMoney is not among the named methods: it is reached through the video callback set up in
  // WatchRVForMoney, which is the entry meant for the button.
  Registry::Register<ShopCanvas>("ShopCanvas")
      .Field("skinPanel", &ShopCanvas::skinPanel)
      .Field("collectablePanel", &ShopCanvas::collectablePanel)
      .Field("colorPanel", &ShopCanvas::colorPanel)
      .Field("skinButton", &ShopCanvas::skinButton)
      .Field("collectableButton", &ShopCanvas::collectableButton)
      .Field("colorButton", &ShopCanvas::colorButton)
      .Field("cashText", &ShopCanvas::cashText)
      .Field("freeCoinText", &ShopCanvas::freeCoinText)
      .Field("skin3DObject", &ShopCanvas::skin3DObject)
      .Field("collectable3DObject", &ShopCanvas::collectable3DObject)
      .Field("previewRoot", &ShopCanvas::previewRoot)
      .Field("rvCoinButton", &ShopCanvas::rvCoinButton)
      .Method("OpenSkinPanel", &ShopCanvas::OpenSkinPanel)
      .Method("OpenCollectiblePanel", &ShopCanvas::OpenCollectiblePanel)
      .Method("OpenColorPanel", &ShopCanvas::OpenColorPanel)
      .Method("WatchRVForMoney", &ShopCanvas::WatchRVForMoney);
  ResetRegistry::Add("Meta.UnlockManager", ResetScope::Process, &UnlockManager::ResetForTests);
  // The event is static and keeps its subscribers after a canvas is gone, so it is cleared here
  // directly.
  ResetRegistry::Add("Meta.ShopCanvas", ResetScope::Process, [] { ShopCanvas::OnShopCanvasEnableOrDisable.Clear(); });
}

}  // namespace Zelvan::Meta
