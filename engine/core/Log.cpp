/*
 * Sends log lines to the open captures and then, if the level allows, to stderr. Write is where
 * the two meet: under one mutex it walks the list of captures and then prints. A LogCapture adds
 * itself to that list on construction and leaves it on destruction, and its query methods search
 * the lines it has stored.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>

namespace Engine {
namespace {
LogLevel g_level = LogLevel::Info;
std::vector<LogCapture*> g_captures;
std::mutex g_mutex;  // background loaders may log too
const char* LevelName(LogLevel l) {
  switch (l) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    default: return "";
  }
}
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
  std::lock_guard lock(g_mutex);
  for (LogCapture* c : g_captures) c->Add(level, text);
  if (level >= g_level && level != LogLevel::None) {
    // A string_view need not end in a zero byte, so the length is passed to %.*s explicitly.
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
  }
}

void Log::SetLevel(LogLevel level) { g_level = level; }
LogLevel Log::GetLevel() { return g_level; }

// Matches exact lower-case names only; on failure out keeps its old value.
bool Log::ParseLevel(std::string_view name, LogLevel& out) {
  static const std::pair<std::string_view, LogLevel> names[] = {{"debug", LogLevel::Debug},
                                                                {"info", LogLevel::Info},
                                                                {"warning", LogLevel::Warning},
                                                                {"error", LogLevel::Error},
                                                                {"none", LogLevel::None}};
  for (auto& [n, l] : names)
    if (n == name) {
      out = l;
      return true;
    }
  return false;
}

LogCapture::LogCapture() {
  std::lock_guard lock(g_mutex);
  // The list holds the object's address without owning it, so the destructor must remove it before
  // the storage goes away.
  g_captures.push_back(this);
}
LogCapture::~LogCapture() {
  std::lock_guard lock(g_mutex);
  std::erase(g_captures, this);
}
int LogCapture::Count(std::string_view text) const {
  int n = 0;
  // Adds one per matching line, however often the text occurs in it; an empty text matches all
  // lines.
  for (auto& l : lines_) n += l.text.find(text) != std::string::npos;
  return n;
}
int LogCapture::Count(LogLevel level, std::string_view text) const {
  int n = 0;
  for (auto& l : lines_) n += l.level == level && l.text.find(text) != std::string::npos;
  return n;
}
int LogCapture::IndexOf(std::string_view text) const {
  for (size_t i = 0; i < lines_.size(); ++i)
    if (lines_[i].text.find(text) != std::string::npos) return static_cast<int>(i);
  return -1;
}

}  // namespace Engine
