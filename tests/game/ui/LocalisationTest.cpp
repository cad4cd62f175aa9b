// Texts of both languages, the formatting of their placeholders and the nickname lists.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/ui/Text.h"
#include "game/ui/LocalizerExtention.h"
#include "game/ui/NickNames.h"
#include "game/ui/TextLocalizer.h"
#include "engine/ui/Graphic.h"
#include "game/util/TextTables.h"
#include "tests/game/GameFixture.h"

using Zelvan::Translation::Localizer;
using Zelvan::Translation::LocalizerExtention;

namespace {

class LocalisationTest : public TestSupport::GameTest {};

// The language is a static setting read when a text is filled, so the same label changes only when
// it is filled again after a switch.
TEST_F(LocalisationTest, TextsTakeTheHalfOfTheLanguageAndFillTheirPlaceholders) {
  Engine::GameObject* go = Engine::GameObject::Create("Label");
  auto* text = go->AddComponent<Engine::Text>();
  Localizer::lang = Localizer::Language::Chinese;
  LocalizerExtention::Text(text, ML::start::levelX, {"12"});
  EXPECT_EQ(text->text, "关卡 12");
  Localizer::lang = Localizer::Language::English;
  LocalizerExtention::Text(text, ML::start::levelX, {"12"});
  EXPECT_EQ(text->text, "Level 12");
  // English halves left empty show empty.
  for (const ML::LanguageText* t :
       {&ML::setting::protocol, &ML::start::forbigWord, &ML::loading::words, &ML::tutorial::useBlockToMakeBridge}) {
    LocalizerExtention::Text(text, *t);
    EXPECT_EQ(text->text, "");
  }
  LocalizerExtention::Text(text, ML::start::tapToStart);
  EXPECT_EQ(text->text, "Tap TO START");
  Localizer::lang = Localizer::Language::Chinese;
  LocalizerExtention::Text(text, ML::start::tapToStart);
  EXPECT_EQ(text->text, "点击开始");
}

// A placeholder is replaced only if its index has a value; with one value, {2} stays as written,
// as do {x} and an unclosed brace. Doubled braces stand for single ones, so {{0}} becomes {0} and
// is not filled.
TEST_F(LocalisationTest, FormattingLeavesWhatItCannotFill) {
  EXPECT_EQ(LocalizerExtention::Format("{0}/{1}", {"a", "b"}), "a/b");
  EXPECT_EQ(LocalizerExtention::Format("{1}{0}{1}", {"a", "b"}), "bab");
  EXPECT_EQ(LocalizerExtention::Format("{2} {x} {", {"a"}), "{2} {x} {");
  EXPECT_EQ(LocalizerExtention::Format("{{0}} {0}", {"a"}), "{0} a");
  EXPECT_EQ(LocalizerExtention::Format("加速<color=#f26a34>{0}</color>秒", {"5"}), "加速<color=#f26a34>5</color>秒");
}

TEST_F(LocalisationTest, TheNicknameListsHaveTheirSizesAndCleanDistinctEntries) {
  // The lists are held by reference, which works because the accessors return the same kept list
  // on each call, as checked further down.
  struct Case {
    const std::vector<std::string>& list;
    const char* block;
    size_t size, maxCharacters;
  };
  const Case cases[] = {{ML::NickNames::cnNicks(), ML::NickNames::cnBlock(), 562, 5},
                        {ML::NickNames::enNicks(), ML::NickNames::enBlock(), 1551, 26}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.list.size(), c.size);
    std::string block = c.block;
    EXPECT_EQ(block.substr(0, 2), "\r\n");  // an empty first line
    EXPECT_EQ(block.substr(block.size() - 2), "\r\n");
    // A set drops repeats, so equal sizes mean that no nickname occurs twice.
    std::set<std::string> distinct(c.list.begin(), c.list.end());
    EXPECT_EQ(distinct.size(), c.list.size());
    for (const std::string& n : c.list) {
      EXPECT_FALSE(n.empty());
      EXPECT_EQ(n.find_first_of("\r\n"), std::string::npos) << n;
      size_t characters = 0;
      // Counts characters rather than bytes: UTF-8 continuation bytes have the form 10xxxxxx and
      // are skipped. A Chinese character such as 关 takes three bytes, E5 85 B3, and only E5 is
      // counted, so it adds 1.
      for (unsigned char ch : n) characters += (ch & 0xC0) != 0x80;
      EXPECT_LE(characters, c.maxCharacters) << n;
    }
  }
  EXPECT_EQ(&ML::NickNames::cnNicks(), &ML::NickNames::cnNicks());  // built once, kept
  Localizer::lang = Localizer::Language::English;
  // Compares addresses, so the lookup must hand out the kept list itself and not a copy of it.
  EXPECT_EQ(&LocalizerExtention::GetNickNames(), &ML::NickNames::enNicks());
  Localizer::lang = Localizer::Language::Chinese;
  EXPECT_EQ(&LocalizerExtention::GetNickNames(), &ML::NickNames::cnNicks());
  // Split itself: CR LF ends, blank and padded lines.
  EXPECT_EQ(ML::NickNames::Split("\r\n a \r\n\r\nb\r\n  \r\n"), (std::vector<std::string>{"a", "b"}));
}

// Runs the same set-up once per language with a new object each time, since the text and the
// picture are chosen when the object becomes active.
TEST_F(LocalisationTest, AuthoredTextsAndPicturesFollowTheLanguage) {
  Engine::SpritePtr cn = Engine::Sprite::Load("Sprites/cn/Shop"), en = Engine::Sprite::Load("Sprites/en/Shop");
  ASSERT_TRUE(cn && en);
  for (Localizer::Language lang : {Localizer::Language::Chinese, Localizer::Language::English}) {
    Localizer::lang = lang;
    bool chinese = lang == Localizer::Language::Chinese;
    Engine::GameObject* go = Engine::GameObject::Create("Localized");
    // Kept inactive while the components are added and filled in. Activating it first would let
    // them start before their strings and sprites are set.
    go->SetActive(false);
    auto* text = go->AddComponent<Engine::Text>();
    auto* localizer = go->AddComponent<TextLocalizer>();
    localizer->cnString = "商店";
    localizer->engString = "SHOP";
    auto* image = go->AddComponent<Engine::Image>();
    auto* swapper = go->AddComponent<ImageSwapper>();
    swapper->cnSprite = cn;
    swapper->enSprite = en;
    go->SetActive(true);
    rt().Frame(1.0f / 60);
    EXPECT_EQ(text->text, chinese ? "商店" : "SHOP");
    EXPECT_EQ(image->sprite, chinese ? cn : en);
  }
  // The language is static and outlives this test, so it is put back to Chinese after the loop has
  // left it at English.
  Localizer::lang = Localizer::Language::Chinese;
}

}  // namespace
