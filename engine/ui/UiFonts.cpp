#include "engine/ui/UiFonts.h"

#include <fontconfig/fontconfig.h>
#include <imgui.h>
#include <stb/stb_truetype.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Utf8.h"

namespace Engine {
namespace {

constexpr const char* kDebianPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

bool SameName(const char* a, const std::string& b) {
  if (std::strlen(a) != b.size()) return false;
  for (size_t i = 0; i < b.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// The file and face of a family through fontconfig; false when fontconfig only
// offers a substitute (it always matches something).
bool FindWithFontconfig(const std::string& family, std::string& file, int& face) {
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return false;
  bool found = false;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
  if (pattern) {
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    if (match) {
      bool sameFamily = false;
      FcChar8* name = nullptr;
      for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        if (SameName(reinterpret_cast<const char*>(name), family)) sameFamily = true;
      FcChar8* path = nullptr;
      int index = 0;
      if (sameFamily && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
        file = reinterpret_cast<const char*>(path);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) face = index;
        found = true;
      }
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
  }
  FcConfigDestroy(config);
  return found;
}

// Reads a font file into memory Dear ImGui can take over, and checks the face is
// there: the atlas asserts on a bad font instead of failing.
unsigned char* LoadFace(const std::string& path, int face, int& size) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return nullptr;
  std::streamoff len = in.tellg();
  if (len <= 0 || len > (1 << 30)) return nullptr;
  size = static_cast<int>(len);
  auto* data = static_cast<unsigned char*>(ImGui::MemAlloc(static_cast<size_t>(size)));
  in.seekg(0);
  stbtt_fontinfo info;
  int offset = -1;
  if (in.read(reinterpret_cast<char*>(data), size)) offset = stbtt_GetFontOffsetForIndex(data, face);
  if (offset < 0 || !stbtt_InitFont(&info, data, offset)) {
    ImGui::MemFree(data);
    return nullptr;
  }
  return data;
}

}  // namespace

struct UiFonts::Impl {
  FontSettings settings;
  std::string extraText;  // characters asked for by callers
  ImFontAtlas atlas;
  ImVector<ImWchar> ranges;  // must outlive the bake
  ImFont* font = nullptr;
  bool built = false, dirty = true, cjk = false;
  std::string file;
  uint32_t version = 0;
  double bakeMs = 0;
  float bakeSize = 13, ascent = 10, whiteU = 0, whiteV = 0;
  std::vector<UiGlyph> glyphs;
  std::vector<int32_t> index = std::vector<int32_t>(0x10000, -1);
  int fallback = -1;

  void Resolve(std::string& path, int& face) {
    face = settings.faceIndex;
    if (!settings.path.empty()) {
      path = settings.path;
    } else if (const char* env = std::getenv("ZELVAN_UI_FONT"); env && *env) {
      path = env;
    } else {
      int fcFace = 0;
      if (!FindWithFontconfig(settings.family, path, fcFace)) path = kDebianPath;
      if (face < 0) face = fcFace;
    }
    if (face < 0) face = 0;
  }

  bool Bake() {
    auto start = std::chrono::steady_clock::now();
    atlas.Clear();
    atlas.Flags = ImFontAtlasFlags_NoPowerOfTwoHeight | ImFontAtlasFlags_NoMouseCursors;
    font = nullptr;
    cjk = false;
    std::string path;
    int face = 0;
    Resolve(path, face);
    int size = 0;
    if (unsigned char* data = LoadFace(path, face, size)) {
      ImFontGlyphRangesBuilder builder;
      if (settings.chineseCommon) builder.AddRanges(atlas.GetGlyphRangesChineseSimplifiedCommon());
      else builder.AddRanges(atlas.GetGlyphRangesDefault());
      builder.AddText(extraText.data(), extraText.data() + extraText.size());
      ranges.clear();
      builder.BuildRanges(&ranges);
      ImFontConfig cfg;
      cfg.FontNo = face;
      // One sample per pixel: glyphs are drawn scaled anyway, and the CJK set is large.
      cfg.OversampleH = 1;
      cfg.OversampleV = 1;
      font = atlas.AddFontFromMemoryTTF(data, size, settings.bakeSize, &cfg, ranges.Data);  // the atlas owns data
      if (font && atlas.Build()) {
        cjk = true;
        file = path;
      } else {
        Log::Error(Cat("UI font ", path, " could not be baked; using the built-in Latin font"));
        atlas.Clear();
        font = nullptr;
      }
    } else {
      Log::Error(Cat("UI font '", settings.family, "' not found or not a font (looked for ", path, " face ", face,
                     "); install fonts-wqy-microhei or set ZELVAN_UI_FONT. Using the built-in Latin font: "
                     "Chinese text will not show"));
    }
    if (!font) {
      font = atlas.AddFontDefault();
      file.clear();
      if (!font || !atlas.Build()) return false;
    }
    CopyGlyphs();
    built = true;
    dirty = false;
    ++version;
    bakeMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    Log::Info(Cat("UI font baked: ", glyphs.size(), " glyphs, ", atlas.TexWidth, "x", atlas.TexHeight, " in ",
                  static_cast<int>(bakeMs), " ms", cjk ? "" : " (built-in Latin font)"));
    return true;
  }

  void CopyGlyphs() {
    glyphs.clear();
    std::fill(index.begin(), index.end(), -1);
    for (const ImFontGlyph& g : font->Glyphs) {
      if (g.Codepoint >= index.size()) continue;
      index[g.Codepoint] = static_cast<int32_t>(glyphs.size());
      glyphs.push_back({g.X0, g.Y0, g.X1, g.Y1, g.U0, g.V0, g.U1, g.V1, g.AdvanceX, g.Visible != 0});
    }
    fallback = -1;
    if (font->FallbackGlyph) fallback = index[font->FallbackGlyph->Codepoint];
    bakeSize = font->FontSize;
    ascent = font->Ascent;
    whiteU = atlas.TexUvWhitePixel.x;
    whiteV = atlas.TexUvWhitePixel.y;
  }
};

UiFonts& UiFonts::Get() {
  static UiFonts fonts;
  return fonts;
}

UiFonts::UiFonts() : impl_(std::make_unique<Impl>()) {}
UiFonts::~UiFonts() = default;

void UiFonts::Configure(const FontSettings& settings) {
  impl_->settings = settings;
  impl_->dirty = true;
}

void UiFonts::AddCharacters(std::string_view utf8) {
  Impl& m = *impl_;
  const char *p = utf8.data(), *e = utf8.data() + utf8.size();
  while (p < e) {
    const char* begin = p;
    uint32_t cp = Utf8::Next(p, e);
    if (cp >= 0x10000 || cp < 0x20) continue;  // 16-bit glyph table
    if (m.built && m.index[cp] >= 0) continue;
    if (m.extraText.find(std::string_view(begin, static_cast<size_t>(p - begin))) != std::string::npos) continue;
    m.extraText.append(begin, p);
    if (m.built && m.cjk) m.dirty = true;
  }
}

bool UiFonts::EnsureBuilt() {
  if (impl_->built && !impl_->dirty) return true;
  return impl_->Bake();
}

bool UiFonts::Ready() {
  if (impl_->built) return true;
  return impl_->Bake();
}

const UiGlyph* UiFonts::Find(uint32_t cp) {
  if (!Ready()) return nullptr;
  Impl& m = *impl_;
  int i = cp < m.index.size() ? m.index[cp] : -1;
  if (i < 0) {
    // Shown as the fallback for now; the next bake (before the next frame is drawn)
    // adds it, once: a character the face lacks is remembered and not retried.
    if (m.cjk && cp >= 0x20 && cp < 0x10000) {
      char utf8[4];
      size_t n = 0;
      if (cp < 0x800) {
        utf8[n++] = static_cast<char>(0xC0 | (cp >> 6));
      } else {
        utf8[n++] = static_cast<char>(0xE0 | (cp >> 12));
        utf8[n++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      }
      utf8[n++] = static_cast<char>(0x80 | (cp & 0x3F));
      if (cp >= 0x80) AddCharacters(std::string_view(utf8, n));
    }
    i = m.fallback;
  }
  return i >= 0 ? &m.glyphs[static_cast<size_t>(i)] : nullptr;
}

bool UiFonts::HasGlyph(uint32_t cp) {
  EnsureBuilt();
  return cp < impl_->index.size() && impl_->index[cp] >= 0;
}

float UiFonts::bakeSize() {
  Ready();
  return impl_->bakeSize;
}
float UiFonts::ascent() {
  Ready();
  return impl_->ascent;
}
float UiFonts::whiteU() {
  Ready();
  return impl_->whiteU;
}
float UiFonts::whiteV() {
  Ready();
  return impl_->whiteV;
}

float UiFonts::MeasureLine(std::string_view utf8, float fontSize) {
  if (!EnsureBuilt()) return 0;
  float scale = fontSize / impl_->bakeSize, w = 0;
  const char *p = utf8.data(), *e = utf8.data() + utf8.size();
  while (p < e)
    if (const UiGlyph* g = Find(Utf8::Next(p, e))) w += g->advance * scale;
  return w;
}

bool UiFonts::usingCjkFont() {
  Ready();
  return impl_->cjk;
}
const std::string& UiFonts::fontFile() {
  Ready();
  return impl_->file;
}
void* UiFonts::imguiAtlas() { return &impl_->atlas; }
uint32_t UiFonts::version() const { return impl_->version; }
double UiFonts::lastBakeMilliseconds() const { return impl_->bakeMs; }

}  // namespace Engine
