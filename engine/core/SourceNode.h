#pragma once
// Parsed scene and prefab files. A SourceNode is one object description inside a
// document that stays alive as long as anything built from it may be cloned.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace Engine {

struct SourceDocument {
  ~SourceDocument();
  std::string path;  // relative to the assets folder
  nlohmann::json root;
  bool valid = false;
};

struct SourceNode {
  std::shared_ptr<const SourceDocument> document;
  const nlohmann::json* node = nullptr;
};

// Reads and parses a file of the assets folder; errors are logged and give an
// invalid document. Safe to call from a worker thread.
std::shared_ptr<const SourceDocument> ReadSourceDocument(const std::string& assetPath);
// Forgets cached prefab files (the assets folder may have changed).
void ClearPrefabCache();

}  // namespace Engine
