/*
 * Checks font baking and measuring, the atlas cache, line breaking, rich text, alignment and the
 * Text component's preferred sizes. The font service is started once for the whole program and its
 * glyphs are shared by the tests, so a test may find characters that an earlier one added. Plain
 * tests call UiFonts and TextLayout directly, while the last one goes through a component in a
 * scene. Expected widths come from MeasureLine and not from fixed numbers, so they hold for
 * whichever font is in use. Checks that need real Chinese glyphs are skipped when that font is
 * absent.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/ui/Text.h"
#include "engine/ui/UiFonts.h"
#include "engine/ui/Utf8.h"
#include "engine/services/Services.h"
#include "tests/engine/ui/UiTestScene.h"

using namespace Engine;

namespace {

// The fonts belong to the UI service; the plain tests below measure without a scene.
class Services : public ::testing::Environment {
 public:
  void SetUp() override { Engine::StartServices(); }
};
// The variable exists for its initialiser, which registers the environment before the tests run.
// GoogleTest takes ownership of the object, so it must not be deleted here.
[[maybe_unused]] const ::testing::Environment* const kServices = ::testing::AddGlobalTestEnvironment(new Services);

// Tells whether the Chinese font was found on this machine. Tests ask it before relying on Chinese
// glyphs or their widths.
bool CjkFont() { return UiFonts::Get().usingCjkFont(); }

TEST(UiFontsTest, ChineseTextMeasuresHeadlessWithRealGlyphs) {
  if (!CjkFont()) GTEST_SKIP() << "WenQuanYi Micro Hei is not installed";
  UiFonts& fonts = UiFonts::Get();
  // The game hands its own texts over: some characters are not in the common set.
  fonts.AddCharacters("大侠请留名");
  for (const char* s : {"你好世界", "关卡", "胜利", "闯关失败", "大侠请留名", "点击开始"}) {
    // The end is a byte position, and Utf8::Next moves p past one whole character at a time, three
    // bytes for each of these.
    const char *p = s, *e = s + std::strlen(s);
    while (p < e) {
      uint32_t cp = Utf8::Next(p, e);
      EXPECT_TRUE(fonts.HasGlyph(cp)) << s << " U+" << std::hex << cp;
    }
  }
  // CJK glyphs are square: two of them are about twice the font size wide.
  float w = fonts.MeasureLine("你好", 40);
  // Two square glyphs at size 40 come to about 80, so the bounds leave room for the font's own
  // spacing.
  EXPECT_GT(w, 60);
  EXPECT_LT(w, 90);
  EXPECT_GT(fonts.MeasureLine("Level 12", 40), fonts.MeasureLine("Level 1", 40));
  EXPECT_NEAR(fonts.MeasureLine("你好", 80), 2 * w, 1e-3f) << "measures scale with the size";
}

TEST(UiFontsTest, CharactersOutsideTheCommonSetCanBeAdded) {
  if (!CjkFont()) GTEST_SKIP() << "WenQuanYi Micro Hei is not installed";
  UiFonts& fonts = UiFonts::Get();
  const uint32_t rare = 0x9F98;  // 龘: not among the common characters
  // Glyphs stay in the shared atlas, so if the character is already there, adding it again could
  // not show a version change.
  if (fonts.HasGlyph(rare)) GTEST_SKIP() << "already baked by an earlier test";
  uint32_t before = fonts.version();
  fonts.AddCharacters("龘");
  EXPECT_TRUE(fonts.HasGlyph(rare));
  EXPECT_GT(fonts.version(), before);
}

// The atlas is baked once per font and settings, then read back from the data
// folder's cache with the same glyphs; a damaged cache file means a fresh bake.
class UiFontCacheTest : public TestSupport::EngineTest {
 protected:
  void TearDown() override {
    UiFonts::Get().Configure(FontSettings{});  // later tests bake into their own folders
    EngineTest::TearDown();
  }
};

// Builds the atlas three times in one data folder: first from the font, then from the cache file,
// then from the font again once that file has been cut. The log tells which way was taken.
TEST_F(UiFontCacheTest, TheAtlasIsBakedOnceAndReadBackFromTheCache) {
  UiFonts& fonts = UiFonts::Get();
  // Configuring drops what earlier tests built, so the next EnsureBuilt has to bake into this
  // test's own folder.
  fonts.Configure(FontSettings{});
  ASSERT_TRUE(fonts.EnsureBuilt());
  if (!CjkFont()) GTEST_SKIP() << "WenQuanYi Micro Hei is not installed";
  EXPECT_TRUE(log.Contains("UI font baked"));
  auto cache = temp.path() / "data" / "cache";
  ASSERT_TRUE(std::filesystem::is_directory(cache));
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(cache)) files.push_back(e.path());
  // One font with one set of settings must leave a single file, and files[0] is the one damaged
  // further down.
  ASSERT_EQ(files.size(), 1u);
  const uint32_t ni = 0x4F60;  // 你
  // Copied by value, because the atlas is rebuilt below and the pointer from Find may not outlive
  // that.
  UiGlyph baked = *fonts.Find(ni);
  float width = fonts.MeasureLine("你好 Level 1", 40);

  // Without clearing, the message of the first bake would still be in the log and the EXPECT_FALSE
  // below would fail.
  log.Clear();
  fonts.Configure(FontSettings{});
  ASSERT_TRUE(fonts.EnsureBuilt());
  EXPECT_TRUE(log.Contains("UI font read from the cache"));
  EXPECT_FALSE(log.Contains("UI font baked"));
  const UiGlyph* read = fonts.Find(ni);
  ASSERT_NE(read, nullptr);
  // Compared exactly, with no tolerance: a value that goes through the cache must come back
  // unchanged.
  EXPECT_EQ(read->x0, baked.x0);
  EXPECT_EQ(read->y1, baked.y1);
  EXPECT_EQ(read->u0, baked.u0);
  EXPECT_EQ(read->v1, baked.v1);
  EXPECT_EQ(read->advance, baked.advance);
  EXPECT_EQ(fonts.MeasureLine("你好 Level 1", 40), width);
  EXPECT_TRUE(fonts.usingCjkFont());

  std::filesystem::resize_file(files[0], 64);  // cut short
  log.Clear();
  fonts.Configure(FontSettings{});
  // A cut file must not make the build fail; it only costs another bake.
  ASSERT_TRUE(fonts.EnsureBuilt());
  EXPECT_TRUE(log.Contains("UI font baked"));
  EXPECT_TRUE(fonts.HasGlyph(ni));
}

TEST(TextLayoutTest, LinesBreakAtSpacesAndBetweenChineseCharacters) {
  TextStyle style;
  style.fontSize = 40;
  std::vector<TextLayout::Line> lines;
  UiFonts& fonts = UiFonts::Get();
  std::string text = "Tap TO START";
  // The limit is just too small for "TO START", so START has to move to the second line while "Tap
  // TO" stays on the first.
  TextLayout::BreakLines(text, style, fonts.MeasureLine("TO START", 40) - 1, lines);
  ASSERT_EQ(lines.size(), 2u);
  // begin and end are byte offsets into the text, with end exclusive. The space at the break
  // belongs to neither line.
  EXPECT_EQ(text.substr(lines[0].begin, lines[0].end - lines[0].begin), "Tap TO");
  EXPECT_EQ(text.substr(lines[1].begin, lines[1].end - lines[1].begin), "START");
  EXPECT_NEAR(lines[0].width, fonts.MeasureLine("Tap TO", 40), 1e-3f) << "the space at the break is not counted";
  // A word longer than the line is cut where it overflows.
  float narrow = fonts.MeasureLine("ST", 40) + 1;
  TextLayout::BreakLines("START", style, narrow, lines);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines.front().begin, 0u);
  EXPECT_EQ(lines.back().end, 5u);
  for (size_t i = 0; i < lines.size(); ++i) {
    // A line may be wider than the limit only when it holds a single character, since a line
    // cannot be cut any shorter than that.
    EXPECT_TRUE(lines[i].width <= narrow || lines[i].end - lines[i].begin == 1) << "line " << i;
    if (i > 0) {
      EXPECT_EQ(lines[i].begin, lines[i - 1].end) << "no character lost";
    }
  }

  std::string two = "a\nb";
  // The width is far beyond the text, so the newline is the one possible reason for a second line.
  TextLayout::BreakLines(two, style, 1e6f, lines);
  EXPECT_EQ(lines.size(), 2u) << "newlines always break";

  if (!CjkFont()) return;
  std::string zh = "收集对应颜色的砖块";
  float glyph = fonts.MeasureLine("收", 40);
  // Room for 4.2 glyphs holds four whole ones, so nine characters break as 4, 4 and 1.
  TextLayout::BreakLines(zh, style, glyph * 4.2f, lines);
  ASSERT_EQ(lines.size(), 3u);  // 4 + 4 + 1 characters
  // Line ends count bytes, so the first line is 12 bytes long; Utf8::Length turns that into 4
  // characters.
  EXPECT_EQ(Utf8::Length(std::string_view(zh).substr(lines[0].begin, lines[0].end - lines[0].begin)), 4u);
}

TEST(TextLayoutTest, RichTextColoursGlyphsAndTakesNoWidth) {
  TextStyle style;
  style.fontSize = 30;
  // With wrapping off, the width of 0 passed to Measure does not limit the line.
  style.wrap = false;
  float plain = TextLayout::Measure("Win 200", style, 0).x;
  float tagged = TextLayout::Measure("Win <color=#ff0000>200</color>", style, 0).x;
  EXPECT_NEAR(tagged, plain, 1e-3f);

  UiMesh mesh;
  UiMeshBuilder b(mesh);
  TextLayout::Build("A<color=#00ff00>B</color>C", style, {0, 0, 500, 100}, Color::white(), b);
  // Three visible glyphs with four vertices each; the tags add none. Vertices 0, 4 and 8 are
  // therefore the first ones of A, B and C, and C must be back to the base colour.
  ASSERT_EQ(mesh.vertices.size(), 12u);
  EXPECT_EQ(mesh.vertices[0].color, PackColor(Color::white()));
  EXPECT_EQ(mesh.vertices[4].color, PackColor(Color(0, 1, 0, 1)));
  EXPECT_EQ(mesh.vertices[8].color, PackColor(Color::white()));

  style.richText = false;
  // With rich text off the tags are ordinary characters and take up width.
  EXPECT_GT(TextLayout::Measure("<b>x</b>", style, 0).x, TextLayout::Measure("x", style, 0).x);
}

TEST(TextLayoutTest, AlignmentPlacesTheBlockAndTruncationDropsLinesThatDoNotFit) {
  TextStyle style;
  style.fontSize = 20;
  style.alignment = TextAnchor::LowerRight;
  UiMesh mesh;
  UiMeshBuilder b(mesh);
  TextLayout::Build("I", style, {0, 0, 300, 100}, Color::white(), b);
  ASSERT_FALSE(mesh.vertices.empty());
  float minX = 1e9f, maxY = -1e9f;
  for (auto& v : mesh.vertices) {
    minX = std::fmin(minX, v.pos.x);
    maxY = std::fmax(maxY, v.pos.y);
  }
  // Low y is the bottom here. The glyph must sit in the last 50 units on the right and within the
  // lowest line of height 20, with 1 to spare.
  EXPECT_GT(minX, 250);
  EXPECT_LE(maxY, 21);

  style.alignment = TextAnchor::UpperLeft;
  mesh.Clear();
  TextLayout::Build("a\nb\nc\nd", style, {0, 0, 300, 45}, Color::white(), b);  // room for two lines of 20
  // A height of 45 holds two lines of 20, so two one-letter lines leave 2 x 4 vertices. With
  // truncation off all four lines are drawn, giving 16.
  EXPECT_EQ(mesh.vertices.size(), 8u);
  style.truncate = false;
  // The builder appends to this mesh, so the earlier vertices have to go before the count means
  // anything.
  mesh.Clear();
  TextLayout::Build("a\nb\nc\nd", style, {0, 0, 300, 45}, Color::white(), b);
  EXPECT_EQ(mesh.vertices.size(), 16u);
}

class TextComponentTest : public UiTest::UiTestBase {};

TEST_F(TextComponentTest, PreferredHeightGrowsWhenTheTextWraps) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* go = MakeRect("Tip", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {2000, 100});
  auto* text = go->AddComponent<Text>();
  text->fontSize = 40;
  text->text = "Collect the bricks of your colour and build the bridge";
  float oneLine = text->preferredHeight();
  EXPECT_NEAR(oneLine, 40, 1e-3f);
  // Both anchors are one point, so sizeDelta.x is the width itself. No frame runs in between:
  // preferredHeight must work from the new width at once.
  go->GetComponent<RectTransform>()->sizeDelta.x = 300;
  EXPECT_GT(text->preferredHeight(), 2 * oneLine);
  // The preferred width is that of the unwrapped line, even though the rect is now just 300 wide.
  EXPECT_NEAR(text->preferredWidth(), UiFonts::Get().MeasureLine(text->text, 40), 1e-2f);
}

}  // namespace
