/*
 * Checks material data without drawing: property names map to integer ids, property blocks and
 * materials hold colours that can be set and read by name or id, and textures take pixels from
 * memory or image files. Rejected input must yield null or false, or leave the stored data as it
 * was. LogCapture counts the errors, so it is created just before the calls it watches.
 */
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <thread>

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "tests/support/TempDir.h"

using namespace Engine;

namespace {

TEST(Shader, PropertyIdsAreStableAndDistinct) {
  EXPECT_EQ(Shader::PropertyToID("_BaseColor"), Shader::BaseColorId);
  EXPECT_EQ(Shader::PropertyToID("_EmissionColor"), Shader::EmissionColorId);
  int a = Shader::PropertyToID("_RimColor");
  int b = Shader::PropertyToID("_OutlineColor");
  EXPECT_NE(a, b);
  EXPECT_EQ(Shader::PropertyToID("_RimColor"), a);
  EXPECT_EQ(Shader::PropertyToID(std::string("_Out") + "lineColor"), b);
  EXPECT_EQ(Shader::PropertyName(a), "_RimColor");
  EXPECT_EQ(Shader::PropertyName(-3), "");
}

TEST(Shader, PropertyIdsAgreeAcrossThreads) {
  // Each thread writes its own element, so the array needs no lock; the joins below must finish
  // before the results are compared.
  int ids[4] = {};
  std::thread t[4];
  for (int i = 0; i < 4; ++i) t[i] = std::thread([&ids, i] { ids[i] = Shader::PropertyToID("_ThreadedColor"); });
  for (auto& th : t) th.join();
  for (int i = 1; i < 4; ++i) EXPECT_EQ(ids[i], ids[0]);
}

TEST(MaterialPropertyBlock, OverridesOneRendererWithoutTouchingTheMaterial) {
  MaterialPtr shared = Material::Create(ShaderKind::Lit, Color::red());
  MaterialPropertyBlock block;
  EXPECT_TRUE(block.IsEmpty());
  EXPECT_EQ(block.GetColor("_BaseColor"), Color::clear());
  block.SetColor("_BaseColor", Color::blue());
  EXPECT_TRUE(block.HasColor(Shader::BaseColorId));
  EXPECT_EQ(block.GetColor(Shader::BaseColorId), Color::blue());
  EXPECT_EQ(shared->color(), Color::red());
  block.SetColor(Shader::BaseColorId, Color::green());  // overwrite, not append
  EXPECT_EQ(block.GetColor("_BaseColor"), Color::green());
  block.Clear();
  EXPECT_FALSE(block.HasColor(Shader::BaseColorId));
}

TEST(MaterialPropertyBlock, DropsColoursPastCapacityWithAnError) {
  MaterialPropertyBlock block;
  for (int i = 0; i < MaterialPropertyBlock::Capacity; ++i) block.SetColor(Cat("_Slot", i), Color::white());
  // Opened after the block is full, so the count covers the overflowing colour alone.
  LogCapture log;
  block.SetColor("_OneTooMany", Color::red());
  EXPECT_EQ(log.Count(LogLevel::Error, "_OneTooMany"), 1);
  EXPECT_FALSE(block.HasColor(Shader::PropertyToID("_OneTooMany")));
  block.SetColor("_Slot0", Color::red());  // existing ones still update
  EXPECT_EQ(block.GetColor("_Slot0"), Color::red());
}

TEST(Material, QueueFollowsKindUnlessSetAndCloneGetsItsOwnId) {
  Material lit(ShaderKind::Lit), glass(ShaderKind::Transparent);
  EXPECT_EQ(lit.RenderQueue(), Material::GeometryQueue);
  EXPECT_FALSE(lit.IsTransparent());
  EXPECT_EQ(glass.RenderQueue(), Material::TransparentQueue);
  EXPECT_TRUE(glass.IsTransparent());
  // Transparency follows the queue, not the kind: this material is still Lit.
  lit.renderQueue = 3100;
  EXPECT_TRUE(lit.IsTransparent());

  MaterialPtr a = Material::Create(ShaderKind::Unlit, Color::yellow(), "a");
  a->SetColor("_EmissionColor", Color::red());
  MaterialPtr b = a->Clone();
  EXPECT_NE(a->Id(), b->Id());
  EXPECT_EQ(b->color(), Color::yellow());
  EXPECT_EQ(b->GetColor("_EmissionColor"), Color::red());
  b->SetColor(Color::green());
  EXPECT_EQ(a->color(), Color::yellow());
  // An unset colour reads as white from a material but as clear from a property block.
  EXPECT_EQ(a->GetColor("_NeverSet"), Color::white());
}

TEST(Texture, FromPixelsChecksSize) {
  std::vector<uint8_t> px(2 * 3 * 4, 0);
  // Four bytes a pixel, rows of two: 4 * (1 * 2 + 1) = 12 is the red byte of pixel (1, 1).
  px[4 * (1 * 2 + 1) + 0] = 255;  // x 1, y 1 red
  TexturePtr t = Texture::FromPixels(2, 3, px);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->width(), 2);
  EXPECT_EQ(t->GetPixel(1, 1).r, 1.0f);
  LogCapture log;
  // 3 x 3 needs 36 bytes and px holds 24.
  EXPECT_FALSE(Texture::FromPixels(3, 3, px));
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  uint32_t v = t->Version();
  // Too many bytes are refused as well: 1 x 1 takes 4, not 24. The version must stay put, while 1
  // x 6 below is also 24 bytes and so passes with a new shape.
  EXPECT_FALSE(t->SetPixels(1, 1, px));
  EXPECT_EQ(t->Version(), v);
  EXPECT_TRUE(t->SetPixels(1, 6, px));
  EXPECT_GT(t->Version(), v);
}

TEST(Texture, LoadsImageFilesAndRejectsOthers) {
  TestSupport::TempDir dir;
  // A 4x2 PNG: top-left red, bottom-right blue, the rest white.
  std::vector<uint8_t> px(4 * 2 * 4, 255);
  px[0] = 255, px[1] = 0, px[2] = 0;
  // Row 1, column 3 of a 4-wide image: (4 + 3) * 4 = byte 28.
  size_t br = (1 * 4 + 3) * 4;
  px[br] = 0, px[br + 1] = 0, px[br + 2] = 255;
  std::string png = (dir / "tile.png").string();
  ASSERT_TRUE(stbi_write_png(png.c_str(), 4, 2, 4, px.data(), 16));
  TexturePtr t = Texture::Load(png);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->width(), 4);
  EXPECT_EQ(t->height(), 2);
  EXPECT_EQ(t->GetPixel(0, 0), Color(1, 0, 0, 1));
  EXPECT_EQ(t->GetPixel(3, 1), Color(0, 0, 1, 1));

  // One file exists but does not decode, the other is absent; both must end in the same "cannot
  // load" error.
  TestSupport::WriteFile(dir / "notes.png", "not an image at all");
  LogCapture log;
  EXPECT_FALSE(Texture::Load((dir / "notes.png").string()));
  EXPECT_FALSE(Texture::Load((dir / "missing.png").string()));
  EXPECT_EQ(log.Count(LogLevel::Error, "cannot load"), 2);
  std::vector<uint8_t> junk = {1, 2, 3};
  EXPECT_FALSE(Texture::LoadFromMemory(junk, "junk"));
}

}  // namespace
