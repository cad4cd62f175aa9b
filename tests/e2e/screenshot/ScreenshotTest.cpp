// The real binary in a real window: `zelvan --screenshot` under Xvfb (started here
// when there is no display), then the PNG is read back and looked at.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace {

const char* kXvfb = "xvfb-run -a -s \"-screen 0 1280x1024x24\" ";

bool HaveDisplay() {
  const char* d = std::getenv("DISPLAY");
  return d && *d;
}

// Empty when the command can run as it is, the Xvfb prefix when it needs one, or
// nullopt when no X server can be had.
std::optional<std::string> DisplayPrefix() {
  if (HaveDisplay()) return std::string();
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) return std::nullopt;
  if (std::system((std::string(kXvfb) + "true >/dev/null 2>&1").c_str()) != 0) return std::nullopt;
  return std::string(kXvfb);
}

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  const uint8_t* At(int x, int y) const { return &rgb[(size_t(y) * width + x) * 3]; }
};

bool LoadPng(const std::string& path, Image& out) {
  int channels = 0;
  stbi_uc* data = stbi_load(path.c_str(), &out.width, &out.height, &channels, 3);
  if (!data) return false;
  out.rgb.assign(data, data + size_t(out.width) * out.height * 3);
  stbi_image_free(data);
  return true;
}

// Share of red and green in the pixel's sum: the colour without its lighting.
struct Chroma {
  float r, g, sum;
};
Chroma ChromaOf(float r, float g, float b) {
  float s = r + g + b;
  return s > 0 ? Chroma{r / s, g / s, s} : Chroma{0, 0, 0};
}

// The in-game canvas over the first level (the level started at once).
TEST(Screenshot, FirstLevelShowsItsStageInThePortraitWindow) {
  std::optional<std::string> prefix = DisplayPrefix();
  if (!prefix) GTEST_SKIP() << "no display and no X server could be started (xvfb-run)";

  TestSupport::TempDir temp;
  const char* keep = std::getenv("ZELVAN_SCREENSHOT_DIR");
  std::string png = (keep && *keep ? std::filesystem::path(keep) : temp.path()) / "zelvan-level1.png";
  std::filesystem::remove(png);
  std::string log = (temp.path() / "run.log").string();
  std::string cmd = *prefix + "'" ZELVAN_BINARY "' --screenshot '" + png + "' --frames 30 --start --data-dir '" +
                    (temp.path() / "data").string() + "' >'" + log + "' 2>&1";
  int rc = std::system(cmd.c_str());
  std::string output = TestSupport::ReadFile(log);
  ASSERT_EQ(rc, 0) << output;
  ASSERT_NE(output.find("Screenshot of frame 30 written"), std::string::npos) << output;
  ASSERT_NE(output.find("in scene 'Level1'"), std::string::npos) << output;

  Image img;
  ASSERT_TRUE(LoadPng(png, img)) << "cannot read " << png;
  EXPECT_EQ(img.width, 540);
  EXPECT_EQ(img.height, 960);
  ASSERT_GT(img.width * img.height, 0);

  // Not blank: several colours, none covering nearly everything.
  std::map<int, int> colours;
  for (int y = 0; y < img.height; y += 4)
    for (int x = 0; x < img.width; x += 4) {
      const uint8_t* p = img.At(x, y);
      ++colours[(p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3)];
    }
  int samples = ((img.height + 3) / 4) * ((img.width + 3) / 4), biggest = 0;
  for (auto& [c, n] : colours) biggest = std::max(biggest, n);
  EXPECT_GE(colours.size(), 4u);
  EXPECT_LT(biggest, samples * 95 / 100);

  // The first stage, in the ground colour of the first arena's first theme, fills
  // the band between the characters and the stage's near edge.
  std::ifstream in(std::string(std::getenv("ZELVAN_ASSETS")) + "/prefabs/arenas/Guide0.json");
  nlohmann::json arena = nlohmann::json::parse(in, nullptr, false);
  ASSERT_TRUE(arena.is_object());
  std::string ground;
  for (const auto& child : arena["children"])
    if (child.value("name", "") == "Themes")
      ground = child["children"][0]["children"][0]["components"][0]["material"]["color"].get<std::string>();
  ASSERT_EQ(ground.size(), 7u);
  auto hexChannel = [&](const std::string& hex, int i) {
    return std::stoi(hex.substr(1 + 2 * i, 2), nullptr, 16) / 255.0f;
  };
  Chroma want = ChromaOf(hexChannel(ground, 0), hexChannel(ground, 1), hexChannel(ground, 2));
  int match = 0, total = 0;
  for (int y = img.height * 56 / 100; y < img.height * 61 / 100; ++y)
    for (int x = img.width * 30 / 100; x < img.width * 70 / 100; ++x, ++total) {
      const uint8_t* p = img.At(x, y);
      Chroma c = ChromaOf(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f);
      match += std::abs(c.r - want.r) < 0.03f && std::abs(c.g - want.g) < 0.03f && c.sum > 0.6f;
    }
  EXPECT_GT(match, total * 7 / 10) << "the band before the characters does not show the stage colour; see " << png;

  // The player wears the first palette entry (the scene chooses entry 0) and the camera
  // keeps it in the middle of the picture.
  std::ifstream pin(std::string(std::getenv("ZELVAN_ASSETS")) +
                    "/Resources/Materials/PlayerAtlasColors/00_Vermillion.json");
  nlohmann::json entry = nlohmann::json::parse(pin, nullptr, false);
  ASSERT_TRUE(entry.is_object() && entry["atlasColor"].is_string());
  std::string hex = entry["atlasColor"].get<std::string>();
  auto channel = [&](int i) { return std::stoi(hex.substr(1 + 2 * i, 2), nullptr, 16) / 255.0f; };
  Chroma player = ChromaOf(channel(0), channel(1), channel(2));
  int playerPixels = 0;
  for (int y = img.height * 30 / 100; y < img.height * 90 / 100; ++y)
    for (int x = img.width * 25 / 100; x < img.width * 75 / 100; ++x) {
      const uint8_t* p = img.At(x, y);
      Chroma c = ChromaOf(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f);
      playerPixels += std::abs(c.r - player.r) < 0.04f && std::abs(c.g - player.g) < 0.04f && c.sum > 0.3f;
    }
  EXPECT_GT(playerPixels, 150) << "no pixels in the player's colour near the middle; see " << png;

  // The caption at the top: white glyph pixels on the sky, in a band, not a white slab.
  int glyph = 0, band = 0;
  for (int y = 0; y < img.height * 10 / 100; ++y)
    for (int x = img.width * 15 / 100; x < img.width * 85 / 100; ++x, ++band) {
      const uint8_t* p = img.At(x, y);
      glyph += p[0] > 225 && p[1] > 225 && p[2] > 225;
    }
  EXPECT_GT(glyph, 200) << "no caption glyphs at the top; see " << png;
  EXPECT_LT(glyph, band / 3) << "the caption band is a solid block; see " << png;
}

// ---- screens -----------------------------------------------------------------------

struct Shot {
  Image img;
  std::string output;
  std::string png;
};

// Runs the binary in the window with extra options and reads its last frame back.
bool TakeShot(const std::string& name, const std::string& options, Shot& out) {
  std::optional<std::string> prefix = DisplayPrefix();
  if (!prefix) return false;
  static TestSupport::TempDir temp;
  const char* keep = std::getenv("ZELVAN_SCREENSHOT_DIR");
  out.png = ((keep && *keep ? std::filesystem::path(keep) : temp.path()) / ("zelvan-" + name + ".png")).string();
  std::filesystem::remove(out.png);
  std::string log = (temp.path() / (name + ".log")).string();
  std::string data = (temp.path() / ("data-" + name)).string();
  std::string cmd = *prefix + "'" ZELVAN_BINARY "' --screenshot '" + out.png + "' --frames 30 " + options +
                    " --data-dir '" + data + "' >'" + log + "' 2>&1";
  int rc = std::system(cmd.c_str());
  out.output = TestSupport::ReadFile(log);
  EXPECT_EQ(rc, 0) << out.output;
  EXPECT_EQ(out.output.find("[error]"), std::string::npos) << out.output;
  return LoadPng(out.png, out.img);
}

// Share of pixels in a box (fractions of the picture) for which pred holds.
template <class P>
float Share(const Image& img, float x0, float y0, float x1, float y1, P pred) {
  int n = 0, total = 0;
  for (int y = int(img.height * y0); y < int(img.height * y1); ++y)
    for (int x = int(img.width * x0); x < int(img.width * x1); ++x, ++total) n += pred(img.At(x, y));
  return total ? float(n) / float(total) : 0.0f;
}

bool White(const uint8_t* p) { return p[0] > 225 && p[1] > 225 && p[2] > 225; }
bool Near(const uint8_t* p, int r, int g, int b, int tol = 12) {
  return std::abs(p[0] - r) <= tol && std::abs(p[1] - g) <= tol && std::abs(p[2] - b) <= tol;
}

TEST(Screenshot, TheStartScreenSpeaksBothLanguages) {
  if (!DisplayPrefix()) GTEST_SKIP() << "no display and no X server could be started (xvfb-run)";
  Shot zh, en;
  ASSERT_TRUE(TakeShot("start-zh", "--lang zh", zh));
  ASSERT_TRUE(TakeShot("start-en", "--lang en", en));
  for (Shot* s : {&zh, &en}) {
    EXPECT_NE(s->output.find("UI font baked"), std::string::npos) << s->output;
    // "Tap to start" near the bottom (it pulses, so its size depends on the frame), the
    // level caption at the top: glyphs, not slabs.
    float tap = Share(s->img, 0.05f, 0.73f, 0.95f, 0.83f, White);
    EXPECT_GT(tap, 0.02f) << s->png;
    EXPECT_LT(tap, 0.5f) << s->png;
    EXPECT_GT(Share(s->img, 0.15f, 0.05f, 0.85f, 0.12f, White), 0.01f) << s->png;
    // The settings gear in the top right corner.
    EXPECT_GT(Share(s->img, 0.83f, 0.02f, 0.99f, 0.08f, White), 0.1f) << s->png;
  }
  // The two languages write different texts in the same places.
  int differ = 0, total = 0;
  for (int y = zh.img.height * 73 / 100; y < zh.img.height * 83 / 100; ++y)
    for (int x = 0; x < zh.img.width; ++x, ++total) differ += White(zh.img.At(x, y)) != White(en.img.At(x, y));
  EXPECT_GT(differ, total / 50) << zh.png << " vs " << en.png;
  // Chinese glyphs are drawn from the CJK face (no stand-in marks): "点击开始" is four
  // dense squares, inked at least half as much as the longer English line.
  float zhInk = Share(zh.img, 0.05f, 0.73f, 0.95f, 0.83f, White);
  float enInk = Share(en.img, 0.05f, 0.73f, 0.95f, 0.83f, White);
  EXPECT_GT(zhInk, enInk * 0.5f);
}

TEST(Screenshot, TheSettingsAndExitDialogsOpenOverTheStartScreen) {
  if (!DisplayPrefix()) GTEST_SKIP() << "no display and no X server could be started (xvfb-run)";
  Shot settings, exit;
  // No ads: the banner, the dialogs' message block and the exit interstitial would
  // cover what is looked at here.
  ASSERT_TRUE(TakeShot("settings", "--show settings --ads notready", settings));
  ASSERT_TRUE(TakeShot("exit", "--show exit --lang en --ads notready", exit));
  // A light panel in the middle, the scene dimmed around it.
  auto panel = [](const uint8_t* p) { return Near(p, 0xF4, 0xF6, 0xFA); };
  EXPECT_GT(Share(settings.img, 0.3f, 0.31f, 0.7f, 0.35f, panel), 0.9f) << settings.png;
  EXPECT_GT(Share(exit.img, 0.3f, 0.38f, 0.7f, 0.41f, panel), 0.9f) << exit.png;
  auto dark = [](const uint8_t* p) { return p[0] + p[1] + p[2] < 3 * 110; };
  EXPECT_GT(Share(settings.img, 0.0f, 0.92f, 1.0f, 1.0f, dark), 0.9f) << settings.png;
  // Settings: the two switches are on (green), with their pictograms.
  auto green = [](const uint8_t* p) { return Near(p, 0x3C, 0xC4, 0x5A, 20); };
  EXPECT_GT(Share(settings.img, 0.55f, 0.38f, 0.85f, 0.52f, green), 0.05f) << settings.png;
  // Exit: the red exit and the green cancel buttons side by side.
  auto red = [](const uint8_t* p) { return Near(p, 0xE0, 0x55, 0x55, 20); };
  EXPECT_GT(Share(exit.img, 0.21f, 0.54f, 0.28f, 0.58f, red), 0.8f) << exit.png;
  EXPECT_GT(Share(exit.img, 0.54f, 0.54f, 0.57f, 0.58f, green), 0.8f) << exit.png;
}

TEST(Screenshot, TheShopShowsEachTabWithItsListAndPreview) {
  if (!DisplayPrefix()) GTEST_SKIP() << "no display and no X server could be started (xvfb-run)";
  struct Tab {
    const char* show;
    float tabX0, tabX1;
    bool character;  // the character preview stands above the lists, else the brick
  };
  const Tab tabs[] = {
      {"shop", 0.05f, 0.3f, true}, {"shop-blocks", 0.37f, 0.62f, false}, {"shop-colors", 0.69f, 0.94f, true}};
  auto orangeTab = [](const uint8_t* p) { return Near(p, 0xFF, 0xB0, 0x20, 20); };
  auto usedItem = [](const uint8_t* p) { return Near(p, 0x3C, 0xC4, 0x5A, 20); };
  // The preview's lit colours: the player's vermillion, or the brick's amber.
  auto vermillion = [](const uint8_t* p) {
    Chroma c = ChromaOf(p[0], p[1], p[2]);
    return c.r > 0.6f && c.g < 0.36f && c.sum > 120;
  };
  auto amber = [](const uint8_t* p) {
    Chroma c = ChromaOf(p[0], p[1], p[2]);
    return c.r > 0.45f && c.g > 0.3f && c.g < 0.42f && c.sum > 200;
  };
  for (const Tab& t : tabs) {
    SCOPED_TRACE(t.show);
    Shot shot;
    ASSERT_TRUE(TakeShot(t.show, std::string("--show ") + t.show + " --ads notready", shot));
    // Only the open tab is lit.
    for (float x0 : {0.05f, 0.37f, 0.69f}) {
      float lit = Share(shot.img, x0, 0.4f, x0 + 0.25f, 0.43f, orangeTab);
      if (x0 == t.tabX0) EXPECT_GT(lit, 0.8f) << shot.png;
      else EXPECT_LT(lit, 0.05f) << shot.png;
    }
    // The first item of the list is the used one.
    EXPECT_GT(Share(shot.img, 0.05f, 0.58f, 0.24f, 0.61f, usedItem), 0.8f) << shot.png;
    float person = Share(shot.img, 0.3f, 0.15f, 0.7f, 0.38f, vermillion);
    float brick = Share(shot.img, 0.25f, 0.2f, 0.75f, 0.38f, amber);
    if (t.character) {
      EXPECT_GT(person, 0.05f) << shot.png;
    } else {
      EXPECT_GT(brick, 0.1f) << shot.png;
      EXPECT_LT(person, 0.01f) << shot.png;
    }
  }
}

// Held straight up the first bridge from the start, the player picks up the few own
// bricks on its way and spends them on the bridge: its lower steps take the player's
// colour, the steps above it stay unpainted grey.
TEST(Screenshot, AHalfBuiltBridgeShowsThePlayersColourBelowAndGreyAbove) {
  std::optional<std::string> prefix = DisplayPrefix();
  if (!prefix) GTEST_SKIP() << "no display and no X server could be started (xvfb-run)";

  TestSupport::TempDir temp;
  const char* keep = std::getenv("ZELVAN_SCREENSHOT_DIR");
  std::string png = (keep && *keep ? std::filesystem::path(keep) : temp.path()) / "zelvan-half-bridge.png";
  std::filesystem::remove(png);
  std::string log = (temp.path() / "run.log").string();
  std::string cmd = *prefix + "'" ZELVAN_BINARY "' --screenshot '" + png +
                    "' --frames 200 --start --stick 0.06,1 --ads notready --seed 1 --data-dir '" +
                    (temp.path() / "data").string() + "' >'" + log + "' 2>&1";
  int rc = std::system(cmd.c_str());
  std::string output = TestSupport::ReadFile(log);
  ASSERT_EQ(rc, 0) << output;
  ASSERT_NE(output.find("Screenshot of frame 200 written"), std::string::npos) << output;
  Image img;
  ASSERT_TRUE(LoadPng(png, img)) << "cannot read " << png;

  std::ifstream pin(std::string(std::getenv("ZELVAN_ASSETS")) +
                    "/Resources/Materials/PlayerAtlasColors/00_Vermillion.json");
  nlohmann::json entry = nlohmann::json::parse(pin, nullptr, false);
  ASSERT_TRUE(entry.is_object() && entry["atlasColor"].is_string());
  std::string hex = entry["atlasColor"].get<std::string>();
  auto channel = [&](int i) { return std::stoi(hex.substr(1 + 2 * i, 2), nullptr, 16) / 255.0f; };
  Chroma player = ChromaOf(channel(0), channel(1), channel(2));
  // Share of a band of the bridge's lane in the player's colour, and in grey.
  auto band = [&](int y0, int y1, float& mine, float& grey) {
    int n = 0, m = 0, g = 0;
    for (int y = img.height * y0 / 100; y < img.height * y1 / 100; ++y)
      for (int x = img.width * 36 / 100; x < img.width * 62 / 100; ++x, ++n) {
        const uint8_t* p = img.At(x, y);
        Chroma c = ChromaOf(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f);
        m += std::abs(c.r - player.r) < 0.05f && std::abs(c.g - player.g) < 0.05f && c.sum > 0.3f;
        g += std::abs(c.r - 1.0f / 3) < 0.02f && std::abs(c.g - 1.0f / 3) < 0.02f && c.sum > 1.2f;
      }
    mine = static_cast<float>(m) / static_cast<float>(n);
    grey = static_cast<float>(g) / static_cast<float>(n);
  };
  float lowMine, lowGrey, highMine, highGrey;
  band(55, 66, lowMine, lowGrey);    // the steps below the player
  band(22, 42, highMine, highGrey);  // the steps above it
  EXPECT_GT(lowMine, 0.6f) << "the lower steps are not in the player's colour; see " << png;
  EXPECT_LT(lowGrey, 0.1f) << "see " << png;
  EXPECT_GT(highGrey, 0.5f) << "the upper steps are not unpainted grey; see " << png;
  EXPECT_LT(highMine, 0.02f) << "see " << png;
}

// Palette entry i's colour without its lighting, read from the authored file.
Chroma PaletteChroma(int i) {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  for (const auto& e :
       fs::directory_iterator(fs::path(std::getenv("ZELVAN_ASSETS")) / "Resources/Materials/PlayerAtlasColors"))
    if (e.path().extension() == ".json") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  std::ifstream in(files.at(static_cast<size_t>(i)));
  nlohmann::json entry = nlohmann::json::parse(in, nullptr, false);
  std::string hex = entry.value("atlasColor", std::string("#000000"));
  auto channel = [&](int k) { return std::stoi(hex.substr(1 + 2 * k, 2), nullptr, 16) / 255.0f; };
  return ChromaOf(channel(0), channel(1), channel(2));
}

// The end of a rehearsed race: the player and the two opponents set down behind it
// on their numbered stands, painted in their colours, and the results below them.
TEST(Screenshot, PodiumHoldsTheFinishersAndTheResultsListTheStandings) {
  std::optional<std::string> prefix = DisplayPrefix();
  if (!prefix) GTEST_SKIP() << "no display and no X server could be started (xvfb-run)";
  TestSupport::TempDir temp;
  const char* keep = std::getenv("ZELVAN_SCREENSHOT_DIR");
  std::string png = (keep && *keep ? std::filesystem::path(keep) : temp.path()) / "zelvan-podium.png";
  std::filesystem::remove(png);
  std::string log = (temp.path() / "run.log").string();
  std::string cmd = *prefix + "'" ZELVAN_BINARY "' --screenshot '" + png +
                    "' --frames 100 --start --rehearse-finish --data-dir '" + (temp.path() / "data").string() + "' >'" +
                    log + "' 2>&1";
  int rc = std::system(cmd.c_str());
  std::string output = TestSupport::ReadFile(log);
  ASSERT_EQ(rc, 0) << output;
  ASSERT_NE(output.find("Completed Successfully"), std::string::npos) << output;
  Image img;
  ASSERT_TRUE(LoadPng(png, img)) << "cannot read " << png;
  ASSERT_EQ(img.height, 960);

  auto count = [&](Chroma want, int y0, int y1, float tol) {
    int n = 0;
    for (int y = img.height * y0 / 100; y < img.height * y1 / 100; ++y)
      for (int x = 0; x < img.width; ++x) {
        const uint8_t* p = img.At(x, y);
        Chroma c = ChromaOf(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f);
        n += std::abs(c.r - want.r) < tol && std::abs(c.g - want.g) < tol && c.sum > 0.3f;
      }
    return n;
  };
  // The three stands and their finishers, each in its own colour, in the middle band.
  for (int i = 0; i < 3; ++i)
    EXPECT_GT(count(PaletteChroma(i), 45, 66, 0.04f), 3000)
        << "stand " << i + 1 << " not in colour " << i << "; " << png;
  // The stands' numbers: white glyphs on them.
  int white = 0;
  for (int y = img.height * 55 / 100; y < img.height * 66 / 100; ++y)
    for (int x = 0; x < img.width; ++x) {
      const uint8_t* p = img.At(x, y);
      white += p[0] > 225 && p[1] > 225 && p[2] > 225;
    }
  EXPECT_GT(white, 60) << "no stand numbers; see " << png;
  EXPECT_LT(white, 3000) << "the stand band is washed out; see " << png;
  // The standings rows: dark bars above the podium, clear of the banner strip, the
  // player's name in its colour on the first row.
  int dark = 0, band = 0;
  for (int y = img.height * 27 / 100; y < img.height * 35 / 100; ++y)
    for (int x = img.width * 20 / 100; x < img.width * 80 / 100; ++x, ++band) {
      const uint8_t* p = img.At(x, y);
      dark += p[0] + p[1] + p[2] < 180;
    }
  EXPECT_GT(dark, band / 2) << "no standings rows; see " << png;
  EXPECT_GT(count(PaletteChroma(0), 21, 25, 0.06f), 20) << "the player's row shows no name in its colour; " << png;
}

// The results of a race ended at once, won and lost, in both languages: the banner in
// the result's colour, the video buttons (collect, and skip after a loss) above the
// channel's banner strip and message block, and the texts of the language.
TEST(Screenshot, TheResultsScreenShowsTheWonAndLostLooksInBothLanguages) {
  if (!DisplayPrefix()) GTEST_SKIP() << "no display and no X server could be started (xvfb-run)";
  Shot shots[2][2];
  const char* results[] = {"won", "lost"};
  const char* langs[] = {"zh", "en"};
  for (int r = 0; r < 2; ++r)
    for (int l = 0; l < 2; ++l)
      ASSERT_TRUE(TakeShot(std::string("results-") + results[r] + "-" + langs[l],
                           std::string("--show ") + results[r] + " --lang " + langs[l] + " --frames 150", shots[r][l]));
  auto gold = [](const uint8_t* p) { return Near(p, 0xE8, 0xA3, 0x17, 30); };
  auto red = [](const uint8_t* p) { return Near(p, 0xB8, 0x43, 0x3C, 30); };
  auto green = [](const uint8_t* p) { return Near(p, 0x3C, 0xC4, 0x5A, 25); };
  auto blue = [](const uint8_t* p) { return Near(p, 0x4A, 0x78, 0xD0, 25); };
  for (int l = 0; l < 2; ++l) {
    const Shot& won = shots[0][l];
    const Shot& lost = shots[1][l];
    EXPECT_GT(Share(won.img, 0.1f, 0.095f, 0.9f, 0.15f, gold), 0.4f) << won.png;
    EXPECT_LT(Share(won.img, 0.1f, 0.095f, 0.9f, 0.15f, red), 0.05f) << won.png;
    EXPECT_GT(Share(lost.img, 0.1f, 0.095f, 0.9f, 0.15f, red), 0.4f) << lost.png;
    // Collect alone after a win, collect beside skip after a loss.
    EXPECT_GT(Share(won.img, 0.25f, 0.435f, 0.75f, 0.49f, green), 0.4f) << won.png;
    EXPECT_LT(Share(won.img, 0.55f, 0.435f, 0.92f, 0.49f, blue), 0.05f) << won.png;
    EXPECT_GT(Share(lost.img, 0.08f, 0.435f, 0.45f, 0.49f, green), 0.4f) << lost.png;
    EXPECT_GT(Share(lost.img, 0.55f, 0.435f, 0.92f, 0.49f, blue), 0.4f) << lost.png;
    // The banner's letters: glyphs, not a slab.
    float ink = Share(won.img, 0.1f, 0.095f, 0.9f, 0.15f, White);
    EXPECT_GT(ink, 0.03f) << won.png;
    EXPECT_LT(ink, 0.5f) << won.png;
  }
  // The two languages write different banners in the same place.
  for (int r = 0; r < 2; ++r) {
    const Image& zh = shots[r][0].img;
    const Image& en = shots[r][1].img;
    int differ = 0, total = 0;
    for (int y = zh.height * 95 / 1000; y < zh.height * 15 / 100; ++y)
      for (int x = 0; x < zh.width; ++x, ++total) differ += White(zh.At(x, y)) != White(en.At(x, y));
    EXPECT_GT(differ, total / 50) << shots[r][0].png << " vs " << shots[r][1].png;
  }
}

}  // namespace
