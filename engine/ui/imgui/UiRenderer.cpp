/*
 * Draws the UI mesh that UiSystem builds, through Dear ImGui's draw lists and its OpenGL 3
 * backend. Init makes an ImGui context over the atlas UiFonts owns, plus a font and a white
 * texture; until it succeeds, Draw returns at once. Each Draw sets the screen size, builds the
 * mesh, refreshes the font texture if glyphs were baked, copies the commands into one draw list
 * and renders it. Sprite textures are made on first use and stamped with a frame counter, by which
 * idle ones are dropped. Init, Draw and Shutdown need the GL context current.
 */
#include "engine/ui/imgui/UiRenderer.h"

#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <stb/stb_image.h>

#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiFonts.h"
#include "engine/ui/UiSystem.h"

namespace Engine {
namespace {

// Unused sprite textures are let go after this many frames.
constexpr uint64_t kTextureIdleFrames = 600;

// Returns a new texture the caller must delete, and leaves it bound. The min filter has to be set:
// GL's default expects mipmaps, and without them the texture would be incomplete.
GLuint Upload(int w, int h, const void* rgba) {
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  return tex;
}

}  // namespace

// A non-null context means Init has succeeded; Init, Shutdown and Draw all test it.
struct UiRenderer::Impl {
  ImGuiContext* context = nullptr;
  GLuint fontTexture = 0;
  // UiFonts version last uploaded; Draw uploads again when the two differ.
  uint32_t fontVersion = 0;
  struct SpriteTexture {
    GLuint id = 0;
    uint64_t lastUsed = 0;
  };
  // Keyed by Sprite::id(). An entry may hold the shared white texture after a failed load, so code
  // that deletes entries must skip that id.
  std::unordered_map<uint32_t, SpriteTexture> sprites;
  uint64_t frame = 0;
  GLuint white = 0;
  std::string overlay;

  // Later uploads reuse the same texture name and only replace its contents. The pixels belong to
  // the atlas and are not freed here.
  void UploadFont() {
    auto* atlas = static_cast<ImFontAtlas*>(UiFonts::Get().imguiAtlas());
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    atlas->GetTexDataAsAlpha8(&pixels, &w, &h);
    if (!fontTexture) glGenTextures(1, &fontTexture);
    glBindTexture(GL_TEXTURE_2D, fontTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // One byte a texel: the CJK atlas is large, and white with coverage as alpha is all text needs.
    const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    // Rows are one byte a texel, so GL's default alignment of 4 would skew any width not divisible
    // by 4: a 510-wide row would be read as 512.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    // ImGui's own text, such as the overlay, finds its texture through the atlas.
    atlas->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(fontTexture)));
    fontVersion = UiFonts::Get().version();
  }

  // In-memory pixels win over the file. A failed load is cached as white too, so the error is
  // logged once and not on every frame, until the idle entry is dropped.
  GLuint SpriteTextureOf(const Sprite& s) {
    auto it = sprites.find(s.id());
    if (it != sprites.end()) {
      it->second.lastUsed = frame;
      return it->second.id;
    }
    GLuint id = 0;
    if (!s.pixels().empty()) {
      id = Upload(s.width(), s.height(), s.pixels().data());
    } else {
      int w = 0, h = 0, n = 0;
      stbi_uc* data = stbi_load(s.file().c_str(), &w, &h, &n, 4);
      if (data) {
        id = Upload(w, h, data);
        stbi_image_free(data);
      } else {
        Log::Error(Cat("Sprite '", s.name(), "' could not be read from ", s.file(), "; drawn plain"));
        id = white;
      }
    }
    sprites[s.id()] = {id, frame};
    return id;
  }

  // Draw calls this every 120 frames, so a texture goes 601 to 720 frames after its last use: last
  // used in frame 119 it goes at 720, last used in 120 it stays until 840.
  void ForgetIdle() {
    for (auto it = sprites.begin(); it != sprites.end();) {
      if (frame - it->second.lastUsed > kTextureIdleFrames) {
        if (it->second.id != white) glDeleteTextures(1, &it->second.id);
        it = sprites.erase(it);
      } else {
        ++it;
      }
    }
  }
};

UiRenderer::UiRenderer() : impl_(std::make_unique<Impl>()) {}
UiRenderer::~UiRenderer() { Shutdown(); }

bool UiRenderer::initialized() const { return impl_->context != nullptr; }
int UiRenderer::spriteTextureCount() const { return static_cast<int>(impl_->sprites.size()); }
void UiRenderer::SetOverlayText(const char* text) { impl_->overlay.assign(text ? text : ""); }

// Calling it again once initialized just returns true. Each failure leaves the context null, so
// Init can be retried.
bool UiRenderer::Init(SDL_Window* window, void* glContext) {
  if (impl_->context) return true;
  if (!window || !glContext) {
    Log::Error("UiRenderer::Init needs the window and its current GL context");
    return false;
  }
  UiFonts& fonts = UiFonts::Get();
  if (!fonts.EnsureBuilt()) {
    Log::Error("UiRenderer: no UI font could be baked");
    return false;
  }
  auto* atlas = static_cast<ImFontAtlas*>(fonts.imguiAtlas());
  impl_->context = ImGui::CreateContext(atlas);  // shares the atlas the layout measured with
  ImGui::SetCurrentContext(impl_->context);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no imgui.ini next to the game
  io.LogFilename = nullptr;
  if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
    Log::Error("UiRenderer: the OpenGL 3 backend of Dear ImGui did not start");
    ImGui::DestroyContext(impl_->context);
    impl_->context = nullptr;
    return false;
  }
  // The backend would make and upload an RGBA copy of the whole atlas (12 MB for the
  // CJK one, tens of ms at start-up); ours is one byte a texel. It is handed a tiny
  // stand-in atlas while it sets up, and the real one comes back after.
  {
    ImFontAtlas standIn;
    standIn.AddFontDefault();
    io.Fonts = &standIn;
    ImGui_ImplOpenGL3_CreateDeviceObjects();
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    io.Fonts = atlas;
  }
  const uint8_t whitePixel[4] = {255, 255, 255, 255};
  impl_->white = Upload(1, 1, whitePixel);
  impl_->UploadFont();
  return true;
}

// Does nothing without a context, so repeated calls are harmless. The atlas outlives this
// renderer, so its texture id is cleared; the backend shuts down before the context that holds its
// data.
void UiRenderer::Shutdown() {
  Impl& m = *impl_;
  if (!m.context) return;
  ImGui::SetCurrentContext(m.context);
  for (auto& [id, t] : m.sprites)
    if (t.id != m.white) glDeleteTextures(1, &t.id);
  m.sprites.clear();
  if (m.fontTexture) glDeleteTextures(1, &m.fontTexture);
  if (m.white) glDeleteTextures(1, &m.white);
  m.fontTexture = m.white = 0;
  static_cast<ImFontAtlas*>(UiFonts::Get().imguiAtlas())->SetTexID(nullptr);
  ImGui_ImplOpenGL3_Shutdown();
  ImGui::DestroyContext(m.context);
  m.context = nullptr;
}

void UiRenderer::Draw(int screenWidth, int screenHeight) {
  Draw(0, 0, screenWidth, screenHeight, screenWidth, screenHeight);
}

// vx, vy is the viewport's bottom-left corner in framebuffer pixels, y up. With fbh 1080, vy 100
// and vh 880, top is 980: UI y 0 lands on row 980 and UI y 880 on row 100.
void UiRenderer::Draw(int vx, int vy, int vw, int vh, int fbw, int fbh) {
  Impl& m = *impl_;
  if (!m.context || vw <= 0 || vh <= 0 || fbw <= 0 || fbh <= 0) return;
  ++m.frame;
  UiSystem& ui = UiSystem::Get();
  // Layout depends on the screen size, so this comes before BuildMesh.
  ui.SetScreenSize(vw, vh);
  // Geometry first: it may bake new glyphs, which must happen outside an ImGui frame.
  const UiMesh& mesh = ui.BuildMesh();
  if (UiFonts::Get().version() != m.fontVersion) m.UploadFont();

  ImGui::SetCurrentContext(m.context);
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(static_cast<float>(fbw), static_cast<float>(fbh));
  io.DisplayFramebufferScale = ImVec2(1, 1);
  io.DeltaTime = 1.0f / 60.0f;
  ImGui_ImplOpenGL3_NewFrame();
  ImGui::NewFrame();
  ImDrawList* dl = ImGui::GetBackgroundDrawList();

  const float ox = static_cast<float>(vx);
  const float top = static_cast<float>(fbh - vy);  // UI y (up, from the viewport bottom) -> framebuffer y (down)
  const ImVec2 viewMin(ox, top - static_cast<float>(vh)), viewMax(ox + static_cast<float>(vw), top);
  for (const UiDrawCmd& cmd : mesh.cmds) {
    if (cmd.indexCount == 0) continue;
    GLuint tex = cmd.sprite ? m.SpriteTextureOf(*cmd.sprite) : m.fontTexture;
    // Flipping y swaps the edges: the clip's yMax becomes the upper corner ImGui expects first.
    if (cmd.clipped)
      dl->PushClipRect(ImVec2(ox + cmd.clip.x, top - cmd.clip.yMax()), ImVec2(ox + cmd.clip.xMax(), top - cmd.clip.y),
                       true);
    else dl->PushClipRect(viewMin, viewMax, true);
    dl->PushTextureID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(tex)));
    // Reserves exactly what the two loops below write through the raw pointers; the counts must
    // match.
    dl->PrimReserve(static_cast<int>(cmd.indexCount), static_cast<int>(cmd.vertexCount));
    for (uint32_t i = 0; i < cmd.vertexCount; ++i) {
      const UiVertex& v = mesh.vertices[cmd.firstVertex + i];
      dl->_VtxWritePtr->pos = ImVec2(ox + v.pos.x, top - v.pos.y);
      dl->_VtxWritePtr->uv = ImVec2(v.uv.x, v.uv.y);
      dl->_VtxWritePtr->col = v.color;
      ++dl->_VtxWritePtr;
    }
    // Read after PrimReserve, which may restart the numbering when 16-bit indices would overflow.
    // Mesh indices count from the command's first vertex: with base 40, index 2 becomes 42.
    const ImDrawIdx base = static_cast<ImDrawIdx>(dl->_VtxCurrentIdx);
    for (uint32_t i = 0; i < cmd.indexCount; ++i)
      *dl->_IdxWritePtr++ = static_cast<ImDrawIdx>(base + mesh.indices[cmd.firstIndex + i]);
    // Raw writes don't advance this counter, and the next command's base depends on it.
    dl->_VtxCurrentIdx += cmd.vertexCount;
    dl->PopTextureID();
    dl->PopClipRect();
  }
  if (!m.overlay.empty() && ImGui::GetFont()) {
    ImDrawList* fg = ImGui::GetForegroundDrawList();
    const float size = 18.0f;
    const char* text = m.overlay.c_str();
    ImVec2 extent = ImGui::GetFont()->CalcTextSizeA(size, 1e9f, 0.0f, text);
    ImVec2 at(viewMin.x + 8, viewMin.y + 8);
    fg->AddRectFilled(ImVec2(at.x - 4, at.y - 4), ImVec2(at.x + extent.x + 4, at.y + extent.y + 4),
                      IM_COL32(0, 0, 0, 170));
    fg->AddText(ImGui::GetFont(), size, at, IM_COL32(255, 255, 255, 255), text);
  }
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  // Runs after rendering, when no pending draw command still refers to a texture it deletes.
  if (m.frame % 120 == 0) m.ForgetIdle();
}

}  // namespace Engine
