#pragma once
// Packaged resources under assets/Resources, addressed by path without extension
// ("Materials/Notr"). Folders list their entries in a stable (name) order, so load
// order never depends on the file system.
#include <optional>
#include <string>
#include <vector>

namespace Engine {

class Resources {
 public:
  // Text of "<path>.json" or "<path>.txt" (or the exact file); none when missing.
  static std::optional<std::string> LoadText(const std::string& path);
  // Resource paths (without extension) of the files directly in a folder, sorted.
  static std::vector<std::string> ListFolder(const std::string& folder);
  // Absolute file of a resource path, or empty when it does not exist or leaves
  // the resources folder.
  static std::string FileOf(const std::string& path);
};

}  // namespace Engine
