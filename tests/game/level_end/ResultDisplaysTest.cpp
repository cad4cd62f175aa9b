// The small displays around the result: the level progress strip and the kick-out
// pop-up, on objects made here.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "game/core/SaveSystem.h"
#include "game/level_end/AILevelEndBehaviour.h"
#include "game/level_end/FinalStageDecor.h"
#include "game/level_end/KillText.h"
#include "game/level_end/LevelProgress.h"
#include "game/level_end/WinLoseController.h"
#include "game/util/TextTables.h"
#include "tests/game/GameFixture.h"

using namespace Engine;
using Zelvan::Controllers::UI::WinLoseController;
using Zelvan::Save::SaveSystem;

namespace {

// The tests build their objects by hand and drive them through the game's static events, so no
// level scene is needed. One-pixel green and gray sprites serve as the two looks, and comparing an
// image's sprite with them tells which look it has.
class ResultDisplaysTest : public TestSupport::GameTest {
 protected:
  SpritePtr green = Sprite::FromPixels(1, 1, {0, 255, 0, 255}, "green"),
            gray = Sprite::FromPixels(1, 1, {128, 128, 128, 255}, "gray");
  // Returns a handler wired to three numbers and three bars, both sprites set on every one of
  // them. The lists are filled before any frame runs, because the test reads the starting colours
  // after a single frame.
  LevelImageHandler* Strip() {
    auto* h = GameObject::Create("Strip")->AddComponent<LevelImageHandler>();
    for (int i = 0; i < 3; ++i) {
      auto* n = GameObject::Create("N" + std::to_string(i), h->transform())->AddComponent<LevelGroupNumber>();
      n->image = n->gameObject()->AddComponent<Image>();
      n->green = green, n->gray = gray;
      h->levelGroupNumbers.emplace_back(n);
      auto* b = GameObject::Create("B" + std::to_string(i), h->transform())->AddComponent<LevelProgressBar>();
      b->image = b->gameObject()->AddComponent<Image>();
      b->green = green, b->gray = gray;
      h->levelProgressBars.emplace_back(b);
    }
    return h;
  }
  static int Green(LevelImageHandler* h, const SpritePtr& g) {
    int n = 0;
    for (auto& x : h->levelGroupNumbers) n += x->image->sprite == g;
    return n;
  }
};

TEST_F(ResultDisplaysTest, TheStripGreensTheLevelsPlayedAndTheWonOneAtTheEnd) {
  struct Case {
    int level;
    bool won;
    int atStart, atEnd;
  };
  // The strip covers a group of three levels: the green count at the start is the level modulo 3,
  // and a win adds one. Level 5 starts with 5 mod 3 = 2 and ends with 3 when won, level 6 opens a
  // new group at 0, and the lost level 4 stays at 1.
  for (Case c : {Case{0, true, 0, 1}, Case{4, false, 1, 1}, Case{5, true, 2, 3}, Case{6, true, 0, 1}}) {
    SaveSystem::Level(c.level);
    LevelImageHandler* h = Strip();
    rt().RunFrames(1);
    EXPECT_EQ(Green(h, green), c.atStart) << "level " << c.level;
    WinLoseController::OnLevelFinish.Raise(c.won);
    EXPECT_EQ(Green(h, green), c.atEnd) << "level " << c.level;
    int bars = 0;
    for (auto& b : h->levelProgressBars) bars += b->image->sprite == green;
    EXPECT_EQ(bars, c.atEnd);
    // Removed at once, so that the next case's finish event meets just its own strip.
    Runtime::DestroyImmediate(h->gameObject());
  }
}

TEST_F(ResultDisplaysTest, AKickOutShowsOneOfTheLanguagesPhrases) {
  using Zelvan::Translation::Localizer;
  for (auto [lang, count, sample] : {std::tuple{Localizer::Language::Chinese, 12u, "对抗高手"},
                                     std::tuple{Localizer::Language::English, 9u, "Comin' Thru"}}) {
    Localizer::lang = lang;
    // The phrase list is static and outlives a language change, so it is emptied here for the new
    // component to fill in the language just set. The count is checked before any frame runs.
    KillText::texts.clear();
    auto* go = GameObject::Create("Kill");
    auto* text = go->AddComponent<Text>();
    auto* smiley = GameObject::Create("Smiley", go->transform());
    smiley->AddComponent<Image>();
    auto* k = go->AddComponent<KillText>();
    k->killText = text;
    k->smileyAnim = smiley;
    k->emojis = {green};
    ASSERT_EQ(KillText::texts.size(), count);
    EXPECT_NE(std::find(KillText::texts.begin(), KillText::texts.end(), sample), KillText::texts.end());
    Zelvan::Entity::Environment::LevelEnd::AILevelEndBehaviour::OnPlayerKickOut.Raise();
    EXPECT_NE(std::find(KillText::texts.begin(), KillText::texts.end(), text->text), KillText::texts.end());
    EXPECT_TRUE(smiley->activeSelf());
    k->AnimationEnded();
    EXPECT_FALSE(smiley->activeSelf());
    Runtime::DestroyImmediate(go);
  }
  // Language and phrase list are static, so both are put back for the tests that follow.
  Localizer::lang = Localizer::Language::Chinese;
  KillText::texts.clear();
}

}  // namespace

namespace {

// Stripes are painted in pairs along a fixed ramp that stops at its seventh colour.
TEST(EndStageHolderRamp, PairsOfStripesShareAColourAndTheRampEndsAtItsSeventh) {
  using Zelvan::Entity::Environment::LevelEnd::EndStageHolder;
  const Color c0{169 / 255.0f, 59 / 255.0f, 59 / 255.0f, 1 / 255.0f},
      c3{244 / 255.0f, 180 / 255.0f, 27 / 255.0f, 1 / 255.0f}, c6{56 / 255.0f, 112 / 255.0f, 67 / 255.0f, 1 / 255.0f};
  EXPECT_EQ(EndStageHolder::RampColor(0), c0);
  EXPECT_EQ(EndStageHolder::RampColor(1), c0);
  EXPECT_EQ(EndStageHolder::RampColor(6), c3);
  EXPECT_EQ(EndStageHolder::RampColor(7), c3);
  // The colour index is the stripe number halved: 13 gives 6, the last colour, while 15 would give
  // 7 and is held at 6.
  EXPECT_EQ(EndStageHolder::RampColor(13), c6);
  EXPECT_EQ(EndStageHolder::RampColor(15), c6);
}

}  // namespace
