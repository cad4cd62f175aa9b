// The displays the shipped in-game canvas carries around the result: the level strip
// showing the saved level's place in its group, and the kill text popping up with a
// smiley when the player knocks an opponent off, in the real first level.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/core/SaveSystem.h"
#include "game/level_end/AILevelEndBehaviour.h"
#include "game/level_end/KillText.h"
#include "game/level_end/LevelProgress.h"
#include "game/level_end/WinLoseController.h"
#include "game/ui/UIManager.h"
#include "tests/game/GameFixture.h"

using namespace Engine;
using Zelvan::Save::SaveSystem;

namespace {

class GameCanvasDisplaysTest : public TestSupport::GameTest {
 protected:
  // The game canvas of the level at the saved level, started.
  Transform* StartAt(int level) {
    SaveSystem::Level(level);
    if (!BootToLevel()) return nullptr;
    rt().RunFrames(3);
    StartLevel();
    rt().RunFrames(2);
    GameObject* canvas = UIManager::instance() ? UIManager::instance()->gameCanvas.get() : nullptr;
    return canvas && canvas->activeInHierarchy() ? canvas->transform() : nullptr;
  }
  static std::string SpriteOf(Transform* t) {
    auto* image = t ? t->GetComponent<Image>() : nullptr;
    return image && image->sprite ? image->sprite->name() : "<none>";
  }
};

TEST_F(GameCanvasDisplaysTest, TheLevelStripShowsTheSavedLevelsPlaceInItsGroup) {
  struct Case {
    int level, played;
  };
  for (Case c : {Case{0, 0}, Case{4, 1}, Case{8, 2}}) {
    SCOPED_TRACE("saved level " + std::to_string(c.level));
    Transform* canvas = StartAt(c.level);
    ASSERT_NE(canvas, nullptr);
    auto* strip = canvas->GetComponentInChildren<LevelImageHandler>();
    ASSERT_NE(strip, nullptr) << "the in-game canvas carries the level strip";
    ASSERT_EQ(strip->levelGroupNumbers.size(), 3u);
    ASSERT_EQ(strip->levelProgressBars.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      const bool green = i < c.played;
      EXPECT_NE(SpriteOf(strip->levelGroupNumbers[static_cast<size_t>(i)]->transform())
                    .find(green ? "Level/Green" : "Level/Gray"),
                std::string::npos)
          << "number " << i;
      EXPECT_NE(SpriteOf(strip->levelProgressBars[static_cast<size_t>(i)]->transform())
                    .find(green ? "Level/BarGreen" : "Level/BarGray"),
                std::string::npos)
          << "bar " << i;
    }
    EXPECT_NE(strip->leftImage.get(), nullptr);
    EXPECT_NE(strip->rightImage.get(), nullptr);
  }
}

TEST_F(GameCanvasDisplaysTest, AKickOutPopsAPhraseAndASmileyAndTheClipTakesThemAway) {
  Transform* canvas = StartAt(0);
  ASSERT_NE(canvas, nullptr);
  auto* kill = canvas->GetComponentInChildren<KillText>();
  ASSERT_NE(kill, nullptr) << "the in-game canvas carries the kill text";
  GameObject* smiley = kill->smileyAnim.get();
  ASSERT_NE(smiley, nullptr);
  EXPECT_EQ(kill->transform()->localScale().x, 0.0f) << "hidden until a kick-out";
  EXPECT_FALSE(smiley->activeSelf());
  ASSERT_EQ(kill->emojis.size(), 4u);
  for (const auto& e : kill->emojis) ASSERT_TRUE(e) << "every authored smiley loads";

  Zelvan::Entity::Environment::LevelEnd::AILevelEndBehaviour::OnPlayerKickOut.Raise();
  EXPECT_NE(std::find(KillText::texts.begin(), KillText::texts.end(), kill->killText->text), KillText::texts.end());
  EXPECT_TRUE(smiley->activeSelf());
  auto* face = smiley->GetComponent<Image>();
  EXPECT_NE(std::find(kill->emojis.begin(), kill->emojis.end(), face->sprite), kill->emojis.end());
  rt().RunFrames(12);  // 0.2 s: popped past its full size
  EXPECT_GT(kill->transform()->localScale().x, 1.0f);
  rt().RunFrames(90);  // past the clip's 1.6 s: shrunk away, and its end event hid the smiley
  EXPECT_NEAR(kill->transform()->localScale().x, 0.0f, 1e-3f);
  EXPECT_FALSE(smiley->activeSelf());
  // The next kick-out pops it again.
  Zelvan::Entity::Environment::LevelEnd::AILevelEndBehaviour::OnPlayerKickOut.Raise();
  rt().RunFrames(12);
  EXPECT_GT(kill->transform()->localScale().x, 0.5f);
  EXPECT_TRUE(smiley->activeSelf());
}

}  // namespace
