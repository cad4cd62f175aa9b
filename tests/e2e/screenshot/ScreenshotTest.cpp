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

TEST(Screenshot, FirstLevelShowsItsStageInThePortraitWindow) {
  std::optional<std::string> prefix = DisplayPrefix();
  if (!prefix) GTEST_SKIP() << "no display and no X server could be started (xvfb-run)";

  TestSupport::TempDir temp;
  const char* keep = std::getenv("ZELVAN_SCREENSHOT_DIR");
  std::string png = (keep && *keep ? std::filesystem::path(keep) : temp.path()) / "zelvan-level1.png";
  std::filesystem::remove(png);
  std::string log = (temp.path() / "run.log").string();
  std::string cmd = *prefix + "'" ZELVAN_BINARY "' --screenshot '" + png + "' --frames 30 --data-dir '" +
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

  // The platform of the first level's theme fills the lower middle.
  std::ifstream in(std::string(std::getenv("ZELVAN_ASSETS")) + "/Resources/Materials/Stage0.json");
  nlohmann::json stage = nlohmann::json::parse(in, nullptr, false);
  ASSERT_TRUE(stage.is_object() && stage["color"].is_array());
  Chroma want =
      ChromaOf(stage["color"][0].get<float>(), stage["color"][1].get<float>(), stage["color"][2].get<float>());
  int match = 0, total = 0;
  for (int y = img.height * 65 / 100; y < img.height * 80 / 100; ++y)
    for (int x = img.width * 40 / 100; x < img.width * 60 / 100; ++x, ++total) {
      const uint8_t* p = img.At(x, y);
      Chroma c = ChromaOf(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f);
      match += std::abs(c.r - want.r) < 0.03f && std::abs(c.g - want.g) < 0.03f && c.sum > 0.6f;
    }
  EXPECT_GT(match, total * 8 / 10) << "lower middle does not show the stage colour; see " << png;

  // The player wears the first palette entry (the scene chooses entry 0) and the camera
  // keeps it in the middle of the picture.
  std::ifstream pin(std::string(std::getenv("ZELVAN_ASSETS")) + "/Resources/Materials/PlayerAtlasColors/00_Vermillion.json");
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

}  // namespace
