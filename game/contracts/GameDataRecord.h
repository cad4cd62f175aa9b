#pragma once
// GameData's record load and save; include from .cpp files only.
#include "engine/core/JsonRecord.h"
#include "engine/core/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/contracts/GameData.h"

namespace Quilm {

template <class T>
T GameData::LoadData(const std::string& dataKey) {
  T record{};
  std::string text = GetString(dataKey, "");
  if (IsBlank(text)) {
    // Absent is a fresh start; present but blank means the record was lost.
    if (Engine::PlayerPrefs::HasKey(dataKey))
      Engine::Log::Error(Engine::Cat("GameData.LoadData: \"", dataKey, "\" is blank; using the defaults"));
    return record;
  }
  std::string error;
  if (!Engine::JsonRecord::Read(text, record, &error)) {
    Engine::Log::Error(Engine::Cat("GameData.LoadData: \"", dataKey, "\" is not a valid record (", error,
                                   "); using the defaults"));
    return T{};
  }
  if (!error.empty())
    Engine::Log::Warning(Engine::Cat("GameData.LoadData: \"", dataKey, "\": ", error, "; kept the defaults"));
  return record;
}

template <class T>
void GameData::SaveData(const std::string& dataKey, const T& record) {
  SetString(dataKey, Engine::JsonRecord::Write(record));
}

}  // namespace Quilm
