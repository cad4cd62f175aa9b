/*
 * Converts the spots of a spawn area between JSON text and a list of vectors. Load fetches the
 * text and hands it to Parse, which accepts the whole list or nothing; ToJson writes the same
 * shape back. A failed read gives an empty optional, with the reason in the caller's string if one
 * was passed.
 */
#include "game/bricks/CollectiblePositionData.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace Zelvan::DataHolders {

namespace {
void Fail(std::string* why, std::string text) {
  if (why) *why = std::move(text);
}

void AppendNumber(std::string& out, float v) {
  // Rounded, then printed without trailing zeros ("1.5", "-0.25", "3").
  double r = std::round(static_cast<double>(v) * 10000.0) / 10000.0;
  if (r == 0.0) r = 0.0;  // no "-0"
  char buf[32];
  // A finite value gets a point and four digits, so the zero stripping stops at the point: 10
  // prints as "10.0000" and ends as "10", not "1".
  std::snprintf(buf, sizeof buf, "%.4f", r);
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  out += s;
}
}  // namespace

std::optional<CollectiblePositionData> CollectiblePositionData::Parse(const std::string& text, std::string* why) {
  // The false turns parse exceptions off; bad text gives a discarded value instead.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    Fail(why, "it is not valid JSON");
    return std::nullopt;
  }
  auto list = j.is_object() ? j.find("positions") : j.end();
  if (!j.is_object() || list == j.end() || !list->is_array()) {
    Fail(why, "it has no \"positions\" array");
    return std::nullopt;
  }
  CollectiblePositionData data;
  data.positions.reserve(list->size());
  for (size_t i = 0; i < list->size(); ++i) {
    const auto& p = (*list)[i];
    // The size is tested before the three elements are read, and one bad entry rejects the whole
    // list.
    if (!p.is_array() || p.size() != 3 || !p[0].is_number() || !p[1].is_number() || !p[2].is_number()) {
      Fail(why, Engine::Cat("position ", i, " is not [x, y, z]"));
      return std::nullopt;
    }
    data.positions.push_back({p[0].get<float>(), p[1].get<float>(), p[2].get<float>()});
  }
  return data;
}

std::optional<CollectiblePositionData> CollectiblePositionData::Load(const std::string& areaName, std::string* why) {
  std::string path = Engine::Cat(Folder, "/", areaName);
  auto text = Engine::Resources::LoadText(path);
  if (!text) {
    Fail(why, Engine::Cat("\"", path, "\" was not found"));
    return std::nullopt;
  }
  // Caught locally first, so the path can be put in front of it.
  std::string reason;
  auto data = Parse(*text, &reason);
  if (!data) Fail(why, Engine::Cat("\"", path, "\" is malformed: ", reason));
  return data;
}

std::string CollectiblePositionData::ToJson() const {
  std::string out = "{\"positions\": [";
  for (size_t i = 0; i < positions.size(); ++i) {
    // The comma goes before every spot but the first, since JSON allows none after the last.
    out += i ? ",\n  [" : "\n  [";
    AppendNumber(out, positions[i].x);
    out += ", ";
    AppendNumber(out, positions[i].y);
    out += ", ";
    AppendNumber(out, positions[i].z);
    out += "]";
  }
  out += positions.empty() ? "]}\n" : "\n]}\n";
  return out;
}

}  // namespace Zelvan::DataHolders
