#include "engine/core/JsonText.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>

namespace Engine {
namespace {

using json = nlohmann::json;
constexpr int kReleaseDepth = 256;

// A direct parser for the common subset: ASCII strings with the short escapes,
// plain numbers that convert without overflow, no byte-order mark. Anything else
// (\u escapes, UTF-8, huge numbers, deep nesting, errors) makes it give up, and
// nlohmann's parser reads the text instead, so odd files read exactly as before.
// The per-character work of nlohmann's lexer (a buffered token per number, a
// push_back per string byte) is most of a load's parse time.
class PlainParser {
 public:
  PlainParser(const char* begin, const char* end) : p_(begin), end_(end) {}

  bool ParseDocument(json& out) {
    SkipSpace();
    if (!ParseValue(out)) return false;
    SkipSpace();
    return p_ == end_;
  }

 private:
  static constexpr int kMaxDepth = 256;

  void SkipSpace() {
    for (;;) {
      // Indentation of pretty-printed files: eight spaces at a time.
      while (end_ - p_ >= 8) {
        uint64_t word;
        std::memcpy(&word, p_, 8);
        if (word != 0x2020202020202020ull) break;
        p_ += 8;
      }
      if (p_ == end_) return;
      char c = *p_;
      if (c != ' ' && c != '\n' && c != '\r' && c != '\t') return;
      ++p_;
    }
  }

  // What may follow a number or a literal: nlohmann reads "1x" or "truex" as an error.
  bool AtValueEnd() const {
    if (p_ == end_) return true;
    char c = *p_;
    return c == ',' || c == ']' || c == '}' || c == ' ' || c == '\n' || c == '\r' || c == '\t';
  }

  bool ParseValue(json& out) {
    if (p_ == end_) return false;
    switch (*p_) {
      case '{': return ParseObject(out);
      case '[': return ParseArray(out);
      case '"': {
        std::string s;
        if (!ParseString(s)) return false;
        out = std::move(s);
        return true;
      }
      case 't': return ParseLiteral("true", 4, json(true), out);
      case 'f': return ParseLiteral("false", 5, json(false), out);
      case 'n': return ParseLiteral("null", 4, json(nullptr), out);
      default: return ParseNumber(out);
    }
  }

  bool ParseLiteral(const char* word, size_t length, json value, json& out) {
    if (static_cast<size_t>(end_ - p_) < length || std::string_view(p_, length) != std::string_view(word, length))
      return false;
    p_ += length;
    if (!AtValueEnd()) return false;
    out = std::move(value);
    return true;
  }

  // The members of `{...}` or `[...]`, comma separated, each read by `member`, up to
  // `close`; p_ at the opening bracket.
  template <typename Member>
  bool ParseMembers(char close, Member&& member) {
    if (++depth_ > kMaxDepth) return false;
    ++p_;
    SkipSpace();
    if (p_ != end_ && *p_ == close) {
      ++p_;
      --depth_;
      return true;
    }
    for (;;) {
      if (!member()) return false;
      SkipSpace();
      if (p_ == end_) return false;
      if (*p_ == ',') {
        ++p_;
        SkipSpace();
        continue;
      }
      if (*p_ != close) return false;
      ++p_;
      --depth_;
      return true;
    }
  }

  bool ParseObject(json& out) {
    out = json(json::value_t::object);
    auto& object = *out.get_ptr<json::object_t*>();
    std::string key;
    return ParseMembers('}', [&] {
      if (p_ == end_ || *p_ != '"') return false;
      key.clear();
      if (!ParseString(key)) return false;
      SkipSpace();
      if (p_ == end_ || *p_ != ':') return false;
      ++p_;
      SkipSpace();
      // Keys of generated files come sorted: those go in at the end without a search.
      // A repeated key keeps its place and takes the later value, as nlohmann does.
      json& slot = object.empty() || object.rbegin()->first < key
                       ? object.emplace_hint(object.end(), std::move(key), nullptr)->second
                       : object[std::move(key)];
      return ParseValue(slot);
    });
  }

  bool ParseArray(json& out) {
    out = json(json::value_t::array);
    auto& array = *out.get_ptr<json::array_t*>();
    return ParseMembers(']', [&] {
      array.emplace_back();
      return ParseValue(array.back());
    });
  }

  // p_ at the opening quote; appends the decoded text to out.
  bool ParseString(std::string& out) {
    ++p_;
    const char* run = p_;
    for (;;) {
      if (p_ == end_) return false;
      unsigned char c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        out.append(run, p_);
        ++p_;
        return true;
      }
      if (c < 0x20 || c >= 0x80) return false;  // control bytes are errors; UTF-8 is validated by nlohmann
      if (c != '\\') {
        ++p_;
        continue;
      }
      out.append(run, p_);
      if (++p_ == end_) return false;
      switch (*p_) {
        case '"': out.push_back('"'); break;
        case '\\': out.push_back('\\'); break;
        case '/': out.push_back('/'); break;
        case 'b': out.push_back('\b'); break;
        case 'f': out.push_back('\f'); break;
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        default: return false;  // \u and invalid escapes
      }
      run = ++p_;
    }
  }

  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

  // JSON's number grammar. Integers become unsigned (no sign) or signed numbers,
  // everything else a double rounded as strtod rounds it.
  bool ParseNumber(json& out) {
    const char* start = p_;
    bool negative = *p_ == '-';
    if (negative) ++p_;
    if (p_ == end_) return false;
    if (*p_ == '0') {
      ++p_;
    } else if (*p_ >= '1' && *p_ <= '9') {
      while (p_ != end_ && IsDigit(*p_)) ++p_;
    } else {
      return false;
    }
    bool floating = false;
    if (p_ != end_ && *p_ == '.') {
      ++p_;
      if (p_ == end_ || !IsDigit(*p_)) return false;
      while (p_ != end_ && IsDigit(*p_)) ++p_;
      floating = true;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      ++p_;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ == end_ || !IsDigit(*p_)) return false;
      while (p_ != end_ && IsDigit(*p_)) ++p_;
      floating = true;
    }
    if (!AtValueEnd()) return false;
    // Out of range conversions (integers past 64 bits, doubles past their range,
    // underflow) are left to nlohmann, whose rules for them differ.
    if (!floating && negative) {
      int64_t v = 0;
      auto [ptr, ec] = std::from_chars(start, p_, v);
      if (ec != std::errc() || ptr != p_) return false;
      out = json(static_cast<json::number_integer_t>(v));
      return true;
    }
    if (!floating) {
      uint64_t v = 0;
      auto [ptr, ec] = std::from_chars(start, p_, v);
      if (ec != std::errc() || ptr != p_) return false;
      out = json(static_cast<json::number_unsigned_t>(v));
      return true;
    }
    double v = 0;
    auto [ptr, ec] = std::from_chars(start, p_, v);
    if (ec != std::errc() || ptr != p_) return false;
    out = json(static_cast<json::number_float_t>(v));
    return true;
  }

  const char* p_;
  const char* end_;
  int depth_ = 0;
};

void Release(json& value, int depth) {
  if (depth > kReleaseDepth) return;  // nlohmann's teardown, which needs no stack depth, takes the rest
  if (auto* array = value.get_ptr<json::array_t*>()) {
    for (json& item : *array)
      if (item.is_structured()) Release(item, depth + 1);
    array->clear();
  } else if (auto* object = value.get_ptr<json::object_t*>()) {
    for (auto& item : *object)
      if (item.second.is_structured()) Release(item.second, depth + 1);
    object->clear();
  }
}

}  // namespace

void ReleaseJson(nlohmann::json& value) { Release(value, 0); }

nlohmann::json ParseJsonText(std::string_view text) {
  json out;
  PlainParser parser(text.data(), text.data() + text.size());
  if (parser.ParseDocument(out)) return out;
  return json::parse(text.begin(), text.end(), nullptr, false);
}

}  // namespace Engine
