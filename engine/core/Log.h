#pragma once
// The engine log: one sink to stderr filtered by level, plus captures that tests
// open to read every line written while they live.
#include <string>
#include <string_view>
#include <vector>
#include <sstream>

namespace Engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, None = 4 };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  static void Write(LogLevel level, std::string_view text);
  static void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }

  // Lines below this level are not printed (captures still see them).
  static void SetLevel(LogLevel level);
  static LogLevel GetLevel();
  static bool ParseLevel(std::string_view name, LogLevel& out);
};

// Records every line written while it is alive. Nests; not thread safe by design
// (the game logs from the main thread only).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& Lines() const { return lines_; }
  // Number of lines containing the text (at the given level, or any level).
  int Count(std::string_view text) const;
  int Count(LogLevel level, std::string_view text = {}) const;
  bool Contains(std::string_view text) const { return Count(text) > 0; }
  // Index of the first line containing the text, or -1.
  int IndexOf(std::string_view text) const;
  void Clear() { lines_.clear(); }
  void Add(LogLevel level, std::string_view text) { lines_.push_back({level, std::string(text)}); }

 private:
  std::vector<LogLine> lines_;
};

// Concatenates anything streamable: Cat("SaveSystem.Level = ", level).
template <class... Args>
std::string Cat(const Args&... args) {
  std::ostringstream out;
  (out << ... << args);
  return out.str();
}

}  // namespace Engine
