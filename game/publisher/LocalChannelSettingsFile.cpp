/*
 * Lays a JSON settings text over an existing LocalChannelSettings. The file function reads the
 * whole text and hands it to the text function, which parses it and checks that it is an object
 * before Apply touches a setting. Apply then goes member by member through Reader, so a bad member
 * costs only itself. Because absent members are left alone, several files can be applied in turn,
 * with the later one winning.
 */
#include "game/publisher/LocalChannelSettingsFile.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"

namespace Quilm {
namespace {

using Json = nlohmann::json;

// Holds only a reference to the origin, so it must not outlive that string; Apply keeps it on the
// stack.
struct Reader {
  const std::string& origin;

  void Bad(const std::string& path, const std::string& why) const {
    Engine::Log::Warning(Engine::Cat("Local channel settings ", origin, ": ", path, " ", why, "; kept the default"));
  }
  // nullptr when absent; logs and returns nullptr when present with another JSON type.
  const Json* Member(const Json& o, const char* key, const std::string& path, bool (Json::*is)() const noexcept,
                     const char* expected) const {
    auto it = o.find(key);
    if (it == o.end()) return nullptr;
    if (!((*it).*is)()) {
      Bad(path, Engine::Cat("should be ", expected, ", not ", it->type_name()));
      return nullptr;
    }
    return &*it;
  }
  void Text(const Json& o, const char* key, std::string& v, const std::string& prefix = {}) const {
    if (const Json* j = Member(o, key, prefix + key, &Json::is_string, "a string")) v = j->get<std::string>();
  }
  void Int(const Json& o, const char* key, int& v, int min, const std::string& prefix) const {
    const Json* j = Member(o, key, prefix + key, &Json::is_number, "a whole number");
    if (!j) return;
    const double d = j->get<double>();
    // The value is checked as a double before the cast, because converting one beyond int's range
    // is undefined. 3.0 passes as 3, while 3.5 and 1e10 are rejected.
    if (d != std::floor(d) || d < min || d > std::numeric_limits<int>::max()) {
      Bad(prefix + key, Engine::Cat("should be a whole number from ", min, ", not ", j->dump()));
      return;
    }
    v = static_cast<int>(d);
  }
};

void Apply(const Json& j, const std::string& origin, LocalChannelSettings& s) {
  const Reader r{origin};
  r.Text(j, "channel", s.channel);
  r.Text(j, "prjid", s.prjid);
  r.Text(j, "packageName", s.packageName);
  r.Text(j, "appName", s.appName);
  r.Text(j, "privacyUrl", s.privacyUrl);
  r.Text(j, "agreementUrl", s.agreementUrl);
  if (const Json* ads = r.Member(j, "ads", "ads", &Json::is_object, "an object")) {
    // Starts from the current mode, so a missing or mistyped member passes the check below and
    // changes nothing.
    std::string mode = s.adsMode;
    r.Text(*ads, "mode", mode, "ads.");
    if (mode == "ready" || mode == "notready" || mode == "fail" || mode == "skip") s.adsMode = mode;
    else r.Bad("ads.mode", Engine::Cat("should be ready, notready, fail or skip, not \"", mode, "\""));
    if (const Json* v = r.Member(*ads, "videoSeconds", "ads.videoSeconds", &Json::is_number, "a number")) {
      // Checked as a double before narrowing to float. Zero is allowed.
      const double seconds = v->get<double>();
      // A day is far beyond any video; past it the delay is a typo.
      if (std::isfinite(seconds) && seconds >= 0 && seconds <= 86400) s.videoSeconds = static_cast<float>(seconds);
      else r.Bad("ads.videoSeconds", Engine::Cat("should be a number of seconds from 0 to 86400, not ", v->dump()));
    }
    r.Int(*ads, "ecpm", s.ecpm, 0, "ads.");
    r.Int(*ads, "plaqueFromLevel", s.plaqueFromLevel, 0, "ads.");
  }
  if (const Json* remote = r.Member(j, "remote", "remote", &Json::is_object, "an object")) {
    if (const Json* v = r.Member(*remote, "fetch", "remote.fetch", &Json::is_boolean, "true or false"))
      s.remoteFetch = v->get<bool>();
    if (const Json* p = r.Member(*remote, "params", "remote.params", &Json::is_object, "an object")) {
      for (auto it = p->begin(); it != p->end(); ++it) {
        // Parameters merge key by key: if one file sets "status" and a later one sets only another
        // key, both remain.
        if (it->is_string()) s.remoteParams[it.key()] = it->get<std::string>();
        else r.Bad("remote.params." + it.key(), Engine::Cat("should be a string, not ", it->type_name()));
      }
    }
  }
}

}  // namespace

// True means the text was a JSON object, even if some of its members were rejected.
bool ApplyLocalChannelText(std::string_view text, const std::string& origin, LocalChannelSettings& settings) {
  Json j;
  try {
    j = Json::parse(text.begin(), text.end());
  } catch (const Json::exception& e) {
    Engine::Log::Error(Engine::Cat("Local channel settings ", origin, " are not valid JSON (", e.what(), "); ignored"));
    return false;
  }
  if (!j.is_object()) {
    Engine::Log::Error(
        Engine::Cat("Local channel settings ", origin, " are not a JSON object but ", j.type_name(), "; ignored"));
    return false;
  }
  Apply(j, origin, settings);
  return true;
}

// False covers both a missing file, which logs nothing, and an unusable one, which does. An empty
// file counts as invalid JSON.
bool ApplyLocalChannelFile(const std::string& path, LocalChannelSettings& settings) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream text;
  text << in.rdbuf();
  return ApplyLocalChannelText(text.str(), path, settings);
}

}  // namespace Quilm
