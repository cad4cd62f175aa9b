/*
 * Finds a font file, bakes its glyphs into a Dear ImGui atlas and answers glyph lookups from a
 * flat copy of the result. Bake resolves the file and face, tries the cached atlas on disk, then
 * bakes the font, and falls back to ImGui's built-in font. Find notes characters the table lacks
 * and marks the atlas dirty. Ready accepts a dirty atlas while EnsureBuilt bakes it again, so new
 * glyphs appear only after a call that goes through EnsureBuilt.
 */
#include "engine/ui/UiFonts.h"

#include "engine/ui/UiSystem.h"

#include <fontconfig/fontconfig.h>
#include <imgui.h>
#include <stb/stb_truetype.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/ui/Utf8.h"

namespace Engine {
namespace {

constexpr const char* kDebianPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// Compares without regard to ASCII case. The casts matter because tolower is undefined for
// negative char values, which UTF-8 bytes can be where char is signed.
bool SameName(const char* a, const std::string& b) {
  if (std::strlen(a) != b.size()) return false;
  for (size_t i = 0; i < b.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// The file and face of a family through fontconfig; false when fontconfig only
// offers a substitute (it always matches something).
bool FindWithFontconfig(const std::string& family, std::string& file, int& face) {
  // This is a private configuration, not fontconfig's current one, so it has to be destroyed on
  // the way out.
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return false;
  bool found = false;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
  if (pattern) {
    // Fontconfig expects both substitutions before a match: the first applies the configuration's
    // rules, the second fills in what is still unset.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    if (match) {
      bool sameFamily = false;
      FcChar8* name = nullptr;
      // A font can list several family names, for instance in different languages; one equal name
      // is enough.
      for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        if (SameName(reinterpret_cast<const char*>(name), family)) sameFamily = true;
      FcChar8* path = nullptr;
      int index = 0;
      if (sameFamily && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
        // The string belongs to match, so it is copied before the pattern is destroyed.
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
  // Opened at the end, so tellg gives the file's length.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return nullptr;
  std::streamoff len = in.tellg();
  // The limit of 1 GiB also guarantees that the length fits in an int.
  if (len <= 0 || len > (1 << 30)) return nullptr;
  size = static_cast<int>(len);
  // Must come from ImGui's allocator, because the atlas later releases it with ImGui's free. Until
  // it is handed over, each failure path has to free it here.
  auto* data = static_cast<unsigned char*>(ImGui::MemAlloc(static_cast<size_t>(size)));
  in.seekg(0);
  stbtt_fontinfo info;
  int offset = -1;
  // offset stays -1 after a short read, and stb returns -1 when the file has no such face, so one
  // test covers both.
  if (in.read(reinterpret_cast<char*>(data), size)) offset = stbtt_GetFontOffsetForIndex(data, face);
  if (offset < 0 || !stbtt_InitFont(&info, data, offset)) {
    ImGui::MemFree(data);
    return nullptr;
  }
  return data;
}

// ---- The baked atlas on disk ---------------------------------------------------
// Baking the common Chinese set takes tens of milliseconds at every start, for the
// same pixels each time: the finished atlas (alpha texture, glyph table, metrics) is
// kept in the data folder's cache, under a name derived from everything the bake
// depends on, and read back instead while the font file is unchanged.

constexpr uint32_t kCacheMagic = 0x5A464E54;  // "ZFNT"

// The running hash is passed in and returned, so calls chain over several fields. The order of the
// calls is part of the result.
uint64_t Fnv1a(uint64_t h, const void* data, size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

// The cache file for this bake, or empty when there is nowhere to keep one.
std::filesystem::path CacheFileFor(const std::string& fontPath, int face, const FontSettings& settings,
                                   const std::string& extraText) {
  // The error_code overloads keep a missing font file from throwing. The empty path returned then
  // makes LoadAtlas fail and SaveAtlas do nothing.
  const std::string& data = Application::persistentDataPath();
  std::error_code ec;
  auto fontSize = std::filesystem::file_size(fontPath, ec);
  if (data.empty() || ec) return {};
  auto modified = std::filesystem::last_write_time(fontPath, ec).time_since_epoch().count();
  if (ec) return {};
  uint64_t h = 1469598103934665603ull;
  h = Fnv1a(h, fontPath.data(), fontPath.size());
  // Size and modification time stand for the font's contents, so replacing the file leads to a new
  // cache name without reading it.
  h = Fnv1a(h, &fontSize, sizeof fontSize);
  h = Fnv1a(h, &modified, sizeof modified);
  h = Fnv1a(h, &face, sizeof face);
  h = Fnv1a(h, &settings.bakeSize, sizeof settings.bakeSize);
  h = Fnv1a(h, &settings.chineseCommon, sizeof settings.chineseCommon);
  h = Fnv1a(h, extraText.data(), extraText.size());
  // Glyphs are stored as raw ImFontGlyph memory, so the ImGui version and the struct's size must
  // both match for a file to be reused.
  const char* version = IMGUI_VERSION;
  h = Fnv1a(h, version, std::strlen(version));
  size_t glyphSize = sizeof(ImFontGlyph);
  h = Fnv1a(h, &glyphSize, sizeof glyphSize);
  char name[40];
  std::snprintf(name, sizeof name, "ui-font-%016llx.bin", static_cast<unsigned long long>(h));
  return std::filesystem::path(data) / "cache" / name;
}

// Written and read as raw bytes. The cache name does not cover this layout, so a change to the
// fields needs a new kCacheMagic for old files to be rejected.
struct CacheHeader {
  uint32_t magic = kCacheMagic;
  int32_t width = 0, height = 0, glyphCount = 0;
  float fontSize = 0, ascent = 0, descent = 0;
  int32_t fallbackChar = 0, ellipsisChar = 0, dotChar = 0;
  ImVec2 uvScale, uvWhite;
};

// The order is header, line UVs, glyphs, then one alpha byte per pixel. LoadAtlas reads the same
// order, so the two must change together.
void SaveAtlas(const std::filesystem::path& file, const ImFontAtlas& atlas, const ImFont& font) {
  if (file.empty() || !atlas.TexPixelsAlpha8) return;
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  CacheHeader h;
  h.width = atlas.TexWidth;
  h.height = atlas.TexHeight;
  h.glyphCount = font.Glyphs.Size;
  h.fontSize = font.FontSize;
  h.ascent = font.Ascent;
  h.descent = font.Descent;
  h.fallbackChar = font.FallbackChar;
  h.ellipsisChar = font.EllipsisChar;
  h.dotChar = font.DotChar;
  h.uvScale = atlas.TexUvScale;
  h.uvWhite = atlas.TexUvWhitePixel;
  // Written aside and renamed: a reader never sees half a file.
  std::filesystem::path temp = file;
  temp += ".tmp";
  {
    // The enclosing block closes the stream, and so flushes it, before the file is renamed.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&h), sizeof h);
    out.write(reinterpret_cast<const char*>(atlas.TexUvLines), sizeof atlas.TexUvLines);
    out.write(reinterpret_cast<const char*>(font.Glyphs.Data),
              static_cast<std::streamsize>(sizeof(ImFontGlyph) * font.Glyphs.Size));
    out.write(reinterpret_cast<const char*>(atlas.TexPixelsAlpha8), static_cast<std::streamsize>(h.width) * h.height);
    if (!out) {
      out.close();
      std::filesystem::remove(temp, ec);
      Log::Warning(Cat("UI font cache ", file.string(), " could not be written; the next start bakes again"));
      return;
    }
  }
  std::filesystem::rename(temp, file, ec);
  // A failed rename only costs the cache: the temporary file is removed and the atlas in memory is
  // unaffected.
  if (ec) std::filesystem::remove(temp, ec);
}

// Fills a cleared atlas from the cache file; false (atlas left cleared) when the
// file is missing, short or not ours.
bool LoadAtlas(const std::filesystem::path& file, ImFontAtlas& atlas, ImFont*& font) {
  if (file.empty()) return false;
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  CacheHeader h;
  // The sizes are bounded before they are used for allocation: at most 16384 x 16384 bytes (256
  // MiB) of pixels and 65536 glyphs.
  if (!in.read(reinterpret_cast<char*>(&h), sizeof h) || h.magic != kCacheMagic || h.width <= 0 || h.height <= 0 ||
      h.width > 16384 || h.height > 16384 || h.glyphCount <= 0 || h.glyphCount > 0x10000)
    return false;
  ImVector<ImFontGlyph> glyphs;
  glyphs.resize(h.glyphCount);
  ImVec4 lines[IM_DRAWLIST_TEX_LINES_WIDTH_MAX + 1];
  size_t pixels = static_cast<size_t>(h.width) * static_cast<size_t>(h.height);
  auto* alpha = static_cast<unsigned char*>(ImGui::MemAlloc(pixels));
  // Reading stops at the first short block. The atlas is not touched until all three have arrived,
  // so a failure only has to free alpha.
  bool ok =
      in.read(reinterpret_cast<char*>(lines), sizeof lines) &&
      in.read(reinterpret_cast<char*>(glyphs.Data), static_cast<std::streamsize>(sizeof(ImFontGlyph) * glyphs.Size)) &&
      in.read(reinterpret_cast<char*>(alpha), static_cast<std::streamsize>(pixels));
  if (!ok) {
    ImGui::MemFree(alpha);
    return false;
  }
  atlas.TexWidth = h.width;
  atlas.TexHeight = h.height;
  atlas.TexPixelsAlpha8 = alpha;  // the atlas frees it
  atlas.TexUvScale = h.uvScale;
  atlas.TexUvWhitePixel = h.uvWhite;
  std::memcpy(atlas.TexUvLines, lines, sizeof lines);
  // Created with IM_NEW because the atlas deletes its fonts with ImGui's own delete.
  font = IM_NEW(ImFont);
  font->ContainerAtlas = &atlas;
  font->FontSize = h.fontSize;
  font->Ascent = h.ascent;
  font->Descent = h.descent;
  font->FallbackChar = static_cast<ImWchar>(h.fallbackChar);
  font->EllipsisChar = static_cast<ImWchar>(h.ellipsisChar);
  font->DotChar = static_cast<ImWchar>(h.dotChar);
  font->Glyphs.swap(glyphs);
  // Needs the glyphs and the fallback character in place: it builds ImGui's lookup and sets
  // FallbackGlyph, which CopyGlyphs reads.
  font->BuildLookupTable();
  atlas.Fonts.push_back(font);
  // Marks the atlas as built, so ImGui does not try to bake it from font sources it does not have.
  atlas.TexReady = true;
  return true;
}

}  // namespace

// built means a usable glyph table exists; dirty means the settings or the wanted characters have
// changed since it was made. Both can be true, and lookups then go on using the old table. cjk
// tells a resolved font file from the built-in fallback.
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
  // Maps a 16-bit code point to its place in glyphs, with -1 for none.
  std::vector<int32_t> index = std::vector<int32_t>(0x10000, -1);
  int fallback = -1;

  // The first source that applies wins: the configured path, the environment variable, fontconfig,
  // then the fixed path. A configured face index of 0 or more is always kept; a negative one takes
  // fontconfig's face, or 0 with the other sources.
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
    // Clearing deletes the atlas's fonts, so the old font pointer must be dropped with it.
    atlas.Clear();
    atlas.Flags = ImFontAtlasFlags_NoPowerOfTwoHeight | ImFontAtlasFlags_NoMouseCursors;
    font = nullptr;
    cjk = false;
    std::string path;
    int face = 0;
    Resolve(path, face);
    std::filesystem::path cacheFile = CacheFileFor(path, face, settings, extraText);
    if (LoadAtlas(cacheFile, atlas, font)) {
      // SaveAtlas runs only after a resolved font file was baked, never for the built-in font, so
      // a cached atlas always counts as cjk.
      cjk = true;
      file = path;
      Finish(start, "read from the cache");
      return true;
    }
    atlas.Clear();
    font = nullptr;
    int size = 0;
    if (unsigned char* data = LoadFace(path, face, size)) {
      ImFontGlyphRangesBuilder builder;
      if (settings.chineseCommon) builder.AddRanges(atlas.GetGlyphRangesChineseSimplifiedCommon());
      else builder.AddRanges(atlas.GetGlyphRangesDefault());
      // Characters collected so far join the chosen range; this is how a glyph missed by Find gets
      // into the next bake.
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
        SaveAtlas(cacheFile, atlas, *font);
      } else {
        Log::Error(Cat("UI font ", path, " could not be baked; using the built-in Latin font"));
        // Removes the failed font, so the built-in one is baked alone.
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
      // An empty file name goes with the built-in font.
      file.clear();
      if (!font || !atlas.Build()) return false;
    }
    Finish(start, "baked");
    return true;
  }

  // Shared end of the cached and baked paths. version rises each time, so whoever holds the atlas
  // texture can tell that it was replaced.
  void Finish(std::chrono::steady_clock::time_point start, const char* how) {
    CopyGlyphs();
    built = true;
    dirty = false;
    ++version;
    bakeMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    Log::Info(Cat("UI font ", how, ": ", glyphs.size(), " glyphs, ", atlas.TexWidth, "x", atlas.TexHeight, " in ",
                  static_cast<int>(bakeMs), " ms", cjk ? "" : " (built-in Latin font)"));
  }

  // Rebuilds the flat table from the ImGui font. Clearing glyphs invalidates every pointer Find
  // has returned, so those must not be kept across a bake.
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

UiFonts& UiFonts::Get() { return UiSystem::Get().fonts(); }

UiFonts::UiFonts() : impl_(std::make_unique<Impl>()) {}
UiFonts::~UiFonts() = default;

// Bakes nothing itself. Once a table exists, the old font stays in use until something calls
// EnsureBuilt.
void UiFonts::Configure(const FontSettings& settings) {
  impl_->settings = settings;
  impl_->dirty = true;
}

// Remembers characters for the next bake, skipping control characters, those beyond 16 bits, those
// already in the table and those asked for before. Asking twice for an absent character therefore
// causes one bake, not two.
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
    // Before the first bake dirty is already set. With the built-in font the characters are only
    // remembered.
    if (m.built && m.cjk) m.dirty = true;
  }
}

// Bakes when there is no table or when it is out of date, which may replace glyphs, metrics and
// texture. Call it between uses of the table, not in the middle of a layout.
bool UiFonts::EnsureBuilt() {
  if (impl_->built && !impl_->dirty) return true;
  return impl_->Bake();
}

// Bakes only when there is no table yet, so metrics and glyph pointers stay put while text is laid
// out and drawn.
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
      // Encodes the code point as two or three UTF-8 bytes; four are never needed below 0x10000.
      // U+4E2D becomes E4 B8 AD.
      char utf8[4];
      size_t n = 0;
      if (cp < 0x800) {
        utf8[n++] = static_cast<char>(0xC0 | (cp >> 6));
      } else {
        utf8[n++] = static_cast<char>(0xE0 | (cp >> 12));
        utf8[n++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      }
      utf8[n++] = static_cast<char>(0x80 | (cp & 0x3F));
      // ASCII is left out: the bytes above are not its encoding, and both glyph ranges ask for it
      // already.
      if (cp >= 0x80) AddCharacters(std::string_view(utf8, n));
    }
    i = m.fallback;
  }
  return i >= 0 ? &m.glyphs[static_cast<size_t>(i)] : nullptr;
}

// Bakes pending characters first, so a character just added gets its chance. The fallback glyph
// does not count.
bool UiFonts::HasGlyph(uint32_t cp) {
  EnsureBuilt();
  return cp < impl_->index.size() && impl_->index[cp] >= 0;
}

float UiFonts::bakeSize() {
  // Without this a caller before the first bake would get the placeholder default instead of the
  // font's real size.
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

// Adds up the advances of one unwrapped line; tags and newlines get no special treatment. With a
// bake size of 32 and a fontSize of 16, an advance of 20 counts as 10. A missing character counts
// with the fallback's width.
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
// The address stays the same for the life of this object, while the contents change with each
// bake; compare version() to notice.
void* UiFonts::imguiAtlas() { return &impl_->atlas; }
uint32_t UiFonts::version() const { return impl_->version; }
// Covers the last finished load, whether it was baked or read from the cache.
double UiFonts::lastBakeMilliseconds() const { return impl_->bakeMs; }

}  // namespace Engine
