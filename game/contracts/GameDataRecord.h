#pragma once
// GameData's record load and save; include from .cpp files only.
#include <string_view>

#include "engine/core/JsonRecord.h"
#include "engine/core/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/contracts/GameData.h"

namespace Quilm {

template <class T>
T GameData::LoadData(const std::string& dataKey) {
  T record{};
  const char* type = Engine::PlayerPrefs::TypeName(dataKey);
  if (type && std::string_view(type) != "text") {
    // Left in place: the next SaveData replaces it, and a number is no record to keep.
    Engine::Log::Error(
        Engine::Cat("GameData.LoadData: \"", dataKey, "\" is stored as ", type, ", not as text; using the defaults"));
    return record;
  }
  std::string text = GetString(dataKey, "");
  if (IsBlank(text)) {
    // Absent is a fresh start; present but blank means the record was lost.
    if (type) Engine::Log::Error(Engine::Cat("GameData.LoadData: \"", dataKey, "\" is blank; using the defaults"));
    return record;
  }
  std::string error;
  const bool isObject = Engine::JsonRecord::Read(text, record, &error);
  if (isObject && error.empty()) return record;
  // Kept before anything can overwrite it: the next save of the record replaces the text.
  const std::string copy = KeepUnreadable(dataKey, text);
  const std::string where = copy.empty() ? std::string("; no copy could be kept")
                                         : Engine::Cat("; the stored text is kept under \"", copy, "\"");
  if (!isObject) {
    Engine::Log::Error(Engine::Cat("GameData.LoadData: \"", dataKey, "\" is not a valid record (", error,
                                   "); using the defaults", where));
    return T{};
  }
  Engine::Log::Warning(
      Engine::Cat("GameData.LoadData: \"", dataKey, "\": ", error, "; those members keep their defaults", where));
  return record;
}

template <class T>
void GameData::SaveData(const std::string& dataKey, const T& record) {
  SetString(dataKey, Engine::JsonRecord::Write(record));
}

}  // namespace Quilm
