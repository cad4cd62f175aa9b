// The shop of a real level scene, pressed through injected taps: buying, selecting,
// what the characters, bricks and palette wear, and what survives a restart.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/bricks/CollectibleGFX.h"
#include "game/bricks/ColorPalette.h"
#include "game/bricks/MainCollectible.h"
#include "game/characters/CharacterGFX.h"
#include "game/meta/MoneyManager.h"
#include "game/meta/ShopCanvas.h"
#include "game/meta/SkinObject.h"
#include "game/meta/UnlockFiles.h"
#include "game/meta/UnlockManager.h"
#include "game/publisher/AD.h"
#include "game/publisher/GameCtrl.h"
#include "game/publisher/LocalAdCanvas.h"
#include "game/publisher/LocalChannel.h"
#include "game/ui/FloatTipCanvas.h"
#include "game/ui/UIManager.h"
#include "tests/game/GameFixture.h"

using namespace Engine;
using Zelvan::Entity::CharacterGfxes::AICharacterGFXSetter;
using Zelvan::Entity::CharacterGfxes::CharacterGFX;
using Zelvan::Entity::CharacterGfxes::PlayerCharacterGFXSetter;

namespace {

// Plays the shop of a booted level scene: a test boots with some coins, opens the shop, taps items
// by path, then compares coins, item states, the saved unlock files and what the characters wear.
// SimulateRestart followed by a new Boot shows what was really saved. Items sold for a video go
// through the local channel's simulated ads, which EndVideo watches or closes early. The path
// prefixes end in a slash, so an item's name such as "Item3" is simply added.
const char* kSkins = "UI/ShopCanvas/Bottom/Panels/SkinPanel/";
const char* kBricks = "UI/ShopCanvas/Bottom/Panels/CollectablePanel/";
const char* kColors = "UI/ShopCanvas/Bottom/Panels/ColorPanel/";

class ShopTest : public TestSupport::GameTest {
 protected:
  GameObject* Find(const std::string& path) {
    size_t slash = path.find('/');
    GameObject* root = Runtime::Find(path.substr(0, slash));
    Transform* t = root && slash != std::string::npos ? root->transform()->Find(path.substr(slash + 1)) : nullptr;
    GameObject* go = slash == std::string::npos ? root : (t ? t->gameObject() : nullptr);
    EXPECT_NE(go, nullptr) << path;
    return go;
  }
  void Tap(const std::string& path) {
    GameObject* go = Find(path);
    ASSERT_NE(go, nullptr);
    // A hidden object must fail here, since a click at its place would go to whatever is shown
    // there.
    ASSERT_TRUE(go->activeInHierarchy()) << path;
    UiSystem::Get().UpdateLayout();
    Vector2 at = go->GetComponent<RectTransform>()->screenRect().center();
    EventSystem::InjectClick(at, 1);
    rt().Frame(1.0f / 60);
  }
  std::string TextOf(const std::string& path) {
    GameObject* go = Find(path);
    auto* t = go ? go->GetComponent<Text>() : nullptr;
    return t ? t->text : "<no text>";
  }
  bool Boot(int coins) {
    if (!BootToLevel()) return false;
    rt().RunFrames(2);
    // The coins are added to the saved ones, so Boot(0) after a restart shows exactly what was
    // saved.
    if (coins) MoneyManager::Instance()->AddCash(coins);
    return UnlockManager::instance() != nullptr;
  }
  // Starts from the start screen, so call it before the level is started.
  void OpenShop() {
    Tap("UI/StartCanvas/ShopButton");
    ASSERT_TRUE(Find("UI/ShopCanvas")->activeInHierarchy());
  }
  UnlockManager& um() { return *UnlockManager::instance(); }
  int cash() { return MoneyManager::Instance()->cash; }
  // Each list must have exactly one used item at any time; the tests check that with this count.
  static int CountUsed(const std::vector<UnlockableState>& s) {
    return static_cast<int>(std::count(s.begin(), s.end(), UnlockableState::Used));
  }
  std::string FilePath(UnlockList l) { return UnlockFiles::PathIn(Application::persistentDataPath(), l); }
  std::vector<uint8_t> FileBytes(UnlockList l) {
    std::ifstream in(FilePath(l), std::ios::binary);
    // A file that does not exist reads as an empty vector.
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // The file holds exactly the record of the list's states, whole.
  void ExpectFileIsTheList(UnlockList l) {
    UnlockFiles::Record r{};
    // The record can have more places than the list has items. Those left over must be saved as
    // Default, so they are filled before the states are copied in.
    r.fill(UnlockableState::Default);
    std::vector<UnlockableState> s = um().States(l);
    std::copy(s.begin(), s.end(), r.begin());
    EXPECT_EQ(FileBytes(l), UnlockFiles::Encode(l, r)) << UnlockFiles::FileName(l);
  }
  // The outfit indexes the player and the opponents wear.
  int PlayerOutfit() {
    auto* setter = Runtime::FindObjectOfType<PlayerCharacterGFXSetter>();
    // Stays at -1 if no outfit is on; the count catches two worn at the same time.
    int shown = -1, count = 0;
    for (auto& g : setter->Gfxes)
      if (g->gameObject()->activeSelf()) shown = g->index, ++count;
    EXPECT_EQ(count, 1);
    return shown;
  }
  void EndVideo(bool toTheEnd);
  // The palette's first entry belongs to the player.
  std::string PlayerColorEntry() { return Zelvan::DataHolders::ColorHolder::GetAtlas(0)->path; }
};

TEST_F(ShopTest, BoughtItemsAreWornAndSurviveARestart) {
  ASSERT_TRUE(Boot(6000));
  EXPECT_EQ(PlayerOutfit(), 0);
  // Remembered so that the purchase below can be seen to change it.
  std::string firstColor = PlayerColorEntry();
  OpenShop();
  auto* shop = Runtime::FindObjectOfType<ShopCanvas>();
  EXPECT_EQ(shop->openTab(), UnlockList::Skins);
  EXPECT_EQ(TextOf("UI/ShopCanvas/TopBar/Coins/CashText"), "6000");

  Tap(std::string(kSkins) + "Item3");  // 1500
  // The prices come off one by one: 6000 - 1500 = 4500, then 3500 after the brick and 1500 after
  // the colour.
  EXPECT_EQ(cash(), 4500);
  Tap("UI/ShopCanvas/Bottom/Tabs/Blocks");
  EXPECT_EQ(shop->openTab(), UnlockList::Bricks);
  Tap(std::string(kBricks) + "Item2");  // 1000
  EXPECT_EQ(cash(), 3500);
  Tap("UI/ShopCanvas/Bottom/Tabs/Colors");
  Tap(std::string(kColors) + "Item1");  // 2000
  EXPECT_EQ(cash(), 1500);
  EXPECT_EQ(TextOf("UI/ShopCanvas/TopBar/Coins/CashText"), "1500");

  // Worn at once: the player's outfit, the opponents' group, the palette's first entry.
  EXPECT_EQ(PlayerOutfit(), 3);
  EXPECT_NE(PlayerColorEntry(), firstColor);
  EXPECT_NE(PlayerColorEntry().find("01_Blue"), std::string::npos);
  for (auto* ai : Runtime::FindObjectsOfType<AICharacterGFXSetter>())
    for (auto& g : ai->Gfxes)
      if (g->gameObject()->activeSelf()) {
        EXPECT_EQ(g->group()->gameObject()->name(), "Hats");  // the chef's hat's group
      }
  for (UnlockList l : {UnlockList::Skins, UnlockList::Bricks, UnlockList::Colors}) ExpectFileIsTheList(l);

  Tap("UI/ShopCanvas/TopBar/Close");
  EXPECT_TRUE(Find("UI/StartCanvas")->activeInHierarchy());
  EXPECT_EQ(TextOf("UI/StartCanvas/Coins/CashText"), "1500");

  SimulateRestart();
  ASSERT_TRUE(Boot(0));
  // No coins were added in this boot, so the 1500 come from the save.
  EXPECT_EQ(cash(), 1500);
  EXPECT_EQ(um().GetUsedCharacterSkinIndex(), 3);
  EXPECT_EQ(um().GetUsedCollectibleSkinIndex(), 2);
  EXPECT_EQ(um().GetUsedCharacterColorIndex(), 1);
  // The skin worn at first is still owned; it only lost its place as the used one.
  EXPECT_EQ(um().States(UnlockList::Skins)[0], UnlockableState::Unlocked);
  EXPECT_EQ(PlayerOutfit(), 3);
  EXPECT_NE(PlayerColorEntry().find("01_Blue"), std::string::npos);
  auto* player = Runtime::FindObjectOfType<PlayerCharacterGFXSetter>()->GetComponent<ColorSelector>();
  EXPECT_EQ(player->color, Zelvan::DataHolders::ColorHolder::GetAtlas(0)->atlasColor);
  // The bricks laid at the start show the chosen style.
  StartLevel();
  rt().RunFrames(5);
  int bricks = 0;
  for (auto* gfx : Runtime::FindObjectsOfType<Zelvan::Entity::Collectibles::CollectibleGFX>()) {
    // Only bricks that belong to a collectible count; other brick models in the scene are passed
    // over.
    if (!gfx->GetComponentInParent<Zelvan::Entity::Collectibles::MainCollectible>()) continue;
    ++bricks;
    EXPECT_EQ(gfx->index, 2);
  }
  // Without this the loop would pass when no brick was found at all.
  EXPECT_GT(bricks, 0);
}

TEST_F(ShopTest, PressesThatMustChangeNothing) {
  ASSERT_TRUE(Boot(600));
  OpenShop();
  // A copy, to compare the whole list after the refused purchase.
  std::vector<UnlockableState> before = um().States(UnlockList::Skins);
  // Not enough coins: a tip, nothing bought.
  Tap(std::string(kSkins) + "Item2");  // 1000
  EXPECT_EQ(cash(), 600);
  EXPECT_EQ(um().States(UnlockList::Skins), before);
  bool tipShown = false;
  for (FloatTip* t : Runtime::FindObjectsOfType<FloatTip>()) tipShown |= t->txt && t->txt->text == "金币不足";
  EXPECT_TRUE(tipShown);
  // Buying what is used already: no coins, no write.
  std::filesystem::remove(FilePath(UnlockList::Skins));
  Tap(std::string(kSkins) + "Item0");
  // The file was removed just before the tap, so it would be back if the press had written
  // anything.
  EXPECT_FALSE(std::filesystem::exists(FilePath(UnlockList::Skins)));
  // Bought once, then tapped again after another pick: selected for free.
  Tap(std::string(kSkins) + "Item1");  // 500
  // 600 - 500 leaves 100. The later picks of item 0 and item 1 must leave it at 100, as both are
  // owned.
  EXPECT_EQ(cash(), 100);
  Tap(std::string(kSkins) + "Item0");
  Tap(std::string(kSkins) + "Item1");
  EXPECT_EQ(cash(), 100);
  std::vector<UnlockableState> s = um().States(UnlockList::Skins);
  EXPECT_EQ(s[0], UnlockableState::Unlocked);
  EXPECT_EQ(s[1], UnlockableState::Used);
  for (UnlockList l : {UnlockList::Skins, UnlockList::Bricks, UnlockList::Colors})
    EXPECT_EQ(CountUsed(um().States(l)), 1);
  // Escape leaves the shop for the start screen.
  Quilm::GameCtrl::OnEscapeKey.Raise();
  EXPECT_FALSE(Find("UI/ShopCanvas")->activeInHierarchy());
  EXPECT_TRUE(Find("UI/StartCanvas")->activeInHierarchy());
  // The escape key must do one thing only: leave the shop, without opening the exit dialog on top.
  EXPECT_FALSE(Find("UI/ExitCanvas")->activeInHierarchy());
}

TEST_F(ShopTest, AnUnwritableFolderCostsNoCoinsAndKeepsTheSavedFiles) {
  ASSERT_TRUE(Boot(3000));
  OpenShop();
  Tap(std::string(kSkins) + "Item1");
  // The bytes after the first, successful purchase; the failed one must leave them as they are.
  std::vector<uint8_t> saved = FileBytes(UnlockList::Skins);
  ASSERT_FALSE(saved.empty());
  // The file cannot be written, as in a read-only folder (a folder in the way of the
  // temporary file fails for root too, who ignores permissions).
  std::filesystem::create_directory(FilePath(UnlockList::Skins) + ".tmp");
  Tap(std::string(kSkins) + "Item2");  // 1000, cannot be saved
  std::filesystem::remove(FilePath(UnlockList::Skins) + ".tmp");
  // 3000 - 500 for the first skin. The 1000 for the second must not be missing, since its purchase
  // could not be saved.
  EXPECT_EQ(cash(), 2500);
  EXPECT_EQ(um().GetUsedCharacterSkinIndex(), 1);
  EXPECT_EQ(FileBytes(UnlockList::Skins), saved);
  EXPECT_TRUE(log.Contains("skin.data"));
  rt().RunFrames(3);  // still running
}

struct VideoCase {
  const char* mode;
  // When false, the video is closed before its end, which must not earn the item.
  bool watchToTheEnd;
  bool granted;
};

// The simulated video: watched to its end (or closed at once), then its close pressed.
void ShopTest::EndVideo(bool toTheEnd) {
  Quilm::AD::isSkipPlaque = true;  // the shop's interstitial would lie over the video
  // 60 frames are 1 s, longer than the 0.5 s video the tests set; 5 frames are about 0.08 s, well
  // before its end.
  rt().RunFrames(toTheEnd ? 60 : 5);
  // In some modes no video comes up, and then there is nothing to close.
  if (Quilm::LocalAdCanvas::Get().videoShowing()) {
    UiSystem::Get().UpdateLayout();
    EventSystem::InjectClick(
        Quilm::LocalAdCanvas::Get().videoCloseButton()->GetComponent<RectTransform>()->screenRect().center());
  }
  rt().RunFrames(5);
}

TEST_F(ShopTest, AVideoItemIsGrantedOnlyByAWatchedVideoAndOnce) {
  for (VideoCase c : {VideoCase{"fail", true, false}, VideoCase{"notready", true, false},
                      VideoCase{"ready", false, false}, VideoCase{"ready", true, true}}) {
    SCOPED_TRACE(std::string(c.mode) + (c.watchToTheEnd ? "" : " closed early"));
    SimulateRestart();
    // Removed after the restart and before the boot, so no skin unlocked in an earlier round is
    // loaded.
    std::filesystem::remove(FilePath(UnlockList::Skins));
    Quilm::LocalChannel::Get().SetAdsMode(c.mode);
    Quilm::LocalChannel::Get().settings().videoSeconds = 0.5f;
    ASSERT_TRUE(Boot(0));
    Quilm::AD::isSkipPlaque = true;
    OpenShop();
    SkinObject* halo = um().GetSkinObject(5);
    ASSERT_TRUE(halo->isRVUnlock);
    if (!halo->gameObject()->activeInHierarchy()) {  // hidden while no video can play
      EXPECT_STREQ(c.mode, "notready");
      // A hidden button cannot be tapped, so its handler is called directly; it must grant
      // nothing.
      halo->ButtonClick();
    } else {
      Tap(std::string(kSkins) + "Item5");
      EXPECT_TRUE(halo->videoPending());
      halo->ButtonClick();  // a second press while the video runs asks for nothing
    }
    EndVideo(c.watchToTheEnd);
    // A granted item is put on at once, so its state is Used and not merely Unlocked.
    EXPECT_EQ(halo->state == UnlockableState::Used, c.granted);
    EXPECT_FALSE(halo->videoPending());  // the button works again after any answer
    // The item is paid for by the video alone, so no coins move.
    EXPECT_EQ(cash(), 0);
    EXPECT_EQ(CountUsed(um().States(UnlockList::Skins)), 1);
  }
}

TEST_F(ShopTest, TheFreeCoinsVideoPaysFiveHundredOnce) {
  Quilm::LocalChannel::Get().settings().videoSeconds = 0.5f;
  ASSERT_TRUE(Boot(0));
  Quilm::AD::isSkipPlaque = true;
  OpenShop();
  auto* shop = Runtime::FindObjectOfType<ShopCanvas>();
  Tap("UI/ShopCanvas/TopBar/FreeCoins");
  // Called while the first video is still running, so it must not lead to a second payment.
  shop->WatchRVForMoney();  // a double tap
  EndVideo(false);          // closed early: nothing
  EXPECT_EQ(cash(), 0);
  // The early close must leave the button usable. This time the video runs to its end, and the two
  // presses together pay 500 once.
  Tap("UI/ShopCanvas/TopBar/FreeCoins");
  shop->WatchRVForMoney();
  EndVideo(true);
  EXPECT_EQ(cash(), 500);
  EXPECT_EQ(TextOf("UI/ShopCanvas/TopBar/Coins/CashText"), "500");
  // Skin 1 costs 500: its tag turned affordable at once.
  EXPECT_EQ(um().GetSkinObject(1)->purchaseItem->GetComponent<Image>()->color, um().GetSkinObject(1)->canBuyColor);
}

}  // namespace
