/*
 * Takes the typed name through cleaning, an optional forbidden-word check and Apply, which writes
 * the result to the field and saves it. Both entry points end in Apply, so an empty result falls
 * back to the saved name in either case.
 */
#include "game/ui/InputFieldEventHandler.h"

#include "engine/core/Runtime.h"
#include "engine/ui/Utf8.h"
#include "game/core/SaveSystem.h"
#include "game/publisher/ForbiddenWords.h"
#include "game/ui/LocalizerExtention.h"
#include "game/ui/PlayerCanvasHandler.h"
#include "game/util/TextTables.h"
#include "game/util/Text.h"

namespace {

// Encodes one code point as one to four bytes: six bits in each continuation byte, the rest in the
// lead byte. U+00E9 becomes C3 A9.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::string InputFieldEventHandler::SanitizeName(const std::string& raw) {
  std::string clean;
  clean.reserve(std::min<size_t>(raw.size(), kMaxNameCharacters * 4));
  const char* p = raw.data();
  const char* end = p + raw.size();
  while (p < end) {
    const char* at = p;
    uint32_t cp = Engine::Utf8::Next(p, end);
    // The decoder's 0xFFFD can stand for a bad sequence or for a real U+FFFD in the text. Only the
    // real one is spelled EF BF BD at this position, so it is kept and the other is dropped.
    if (cp == 0xFFFD && !(end - at >= 3 && std::string_view(at, 3) == "\xEF\xBF\xBD")) continue;  // malformed bytes
    if (cp == '\t' || cp == '\n' || cp == '\r') cp = ' ';
    // Tabs and line breaks are already spaces here; tested earlier they would vanish, and "a",
    // tab, "b" would become "ab" instead of "a b".
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == 0x2028 || cp == 0x2029) continue;
    AppendUtf8(clean, cp);
  }
  clean = Zelvan::Utility::Trim(clean);
  size_t bytes = Engine::Utf8::PrefixBytes(clean, kMaxNameCharacters);
  // The cut can leave a space at the end, hence the second trim: 15 letters, a space and more
  // letters come out as the 15 letters.
  if (bytes < clean.size()) clean = Zelvan::Utility::Trim(clean.substr(0, bytes));
  return clean;
}

void InputFieldEventHandler::Start() {
  if (!input) input = GetComponent<Engine::InputField>();
  if (!playerCanvasHandler) {
    for (Zelvan::UI::PlayerCanvasHandler* h : Engine::Runtime::FindObjectsOfType<Zelvan::UI::PlayerCanvasHandler>())
      if (h->isPlayer) {
        playerCanvasHandler = h;
        break;
      }
  }
  if (Engine::Text* t = tipInvalidName.get()) t->text.clear();
}

void InputFieldEventHandler::ChangeNick(const std::string& str) { Apply(SanitizeName(str)); }

void InputFieldEventHandler::ChangeNickInputed(const std::string& text) {
  std::string name = SanitizeName(text);
  if (Quilm::ForbiddenWords::isForbidden(name)) {
    Zelvan::Translation::LocalizerExtention::Text(tipInvalidName.get(), ML::start::forbigWord.cn);  // Chinese only
    // The saved name replaces the refused one, so Apply also puts it back into the field. The tip
    // stays until an entry passes the check.
    name = Zelvan::Save::SaveSystem::PlayerName();
  } else if (Engine::Text* t = tipInvalidName.get()) {
    t->text.clear();
  }
  Apply(name);
}

void InputFieldEventHandler::Apply(const std::string& entered) {
  // Nothing left but white space: the saved name stays.
  std::string name = entered.empty() ? Zelvan::Save::SaveSystem::PlayerName() : entered;
  // Set without notification, so this write is not taken for another edit by the player.
  if (Engine::InputField* f = input.get()) f->SetTextWithoutNotify(name);
  // The tag's SetPlayerName both shows and saves the name; without a tag it is saved directly.
  if (Zelvan::UI::PlayerCanvasHandler* h = playerCanvasHandler.get()) h->SetPlayerName(name);
  else Zelvan::Save::SaveSystem::PlayerName(name);
}
