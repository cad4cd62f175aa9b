/*
 * Holds Engine::ParseJsonText against nlohmann's own parser, which serves as the reference, over
 * fixed texts, deep nesting, random numbers, the shipped asset files and randomly edited texts.
 * Same walks two results side by side and reports the path of the first difference, comparing
 * kinds of number and the bits of floats as well as values. Bad text gives a discarded value on
 * both sides, so agreeing to refuse a text is a pass too. One further test covers ReleaseJson,
 * which empties a parsed document.
 */
#include "engine/core/JsonText.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Application.h"

namespace {

using json = nlohmann::json;

// json's operator== calls 1, 1u and 1.0 equal; loading code branches on the kind
// (is_number_integer, is_number_unsigned), so the two parsers must agree on it too.
::testing::AssertionResult Same(const json& a, const json& b, const std::string& at = "$") {
  if (a.type() != b.type())
    return ::testing::AssertionFailure() << at << ": " << a.type_name() << " vs " << b.type_name() << " (" << a.dump()
                                         << " vs " << b.dump() << ")";
  switch (a.type()) {
    case json::value_t::object: {
      if (a.size() != b.size()) return ::testing::AssertionFailure() << at << ": object sizes differ";
      auto ia = a.begin();
      auto ib = b.begin();
      // The sizes are equal, so one end check serves both iterators. Objects keep their keys
      // sorted, so equal objects give them in the same order whatever the order in the text.
      for (; ia != a.end(); ++ia, ++ib) {
        if (ia.key() != ib.key())
          return ::testing::AssertionFailure() << at << ": key " << ia.key() << " vs " << ib.key();
        // The path grows with each level, as in $.o.k[0], so a failure names the exact place.
        if (auto r = Same(*ia, *ib, at + "." + ia.key()); !r) return r;
      }
      return ::testing::AssertionSuccess();
    }
    case json::value_t::array: {
      if (a.size() != b.size()) return ::testing::AssertionFailure() << at << ": array sizes differ";
      for (size_t i = 0; i < a.size(); ++i)
        if (auto r = Same(a[i], b[i], at + "[" + std::to_string(i) + "]"); !r) return r;
      return ::testing::AssertionSuccess();
    }
    case json::value_t::number_float: {
      // Compared as bits, so 0.0 and -0.0 differ and an error in the last binary digit shows.
      auto x = std::bit_cast<uint64_t>(a.get<double>());
      auto y = std::bit_cast<uint64_t>(b.get<double>());
      if (x != y) return ::testing::AssertionFailure() << at << ": " << a.dump() << " vs " << b.dump() << " bitwise";
      return ::testing::AssertionSuccess();
    }
    // Discarded values come here too, so this is where two refusals are found to agree.
    default:
      if (a != b) return ::testing::AssertionFailure() << at << ": " << a.dump() << " vs " << b.dump();
      return ::testing::AssertionSuccess();
  }
}

// The nullptr means no callback, and false turns exceptions off, so bad text returns a discarded
// value.
json Reference(const std::string& text) { return json::parse(text, nullptr, false); }

TEST(JsonTextTest, ReadsEveryTextAsNlohmannDoes) {
  const std::vector<std::string> cases = {
      // values and kinds
      R"({"a": 1, "b": -1, "c": 1.0, "d": -0, "e": -0.0, "f": 0, "g": 1e3, "h": 1E-3, "i": 2.5e+2})",
      R"([0.1, 0.7, 0.30000000000000004, 3.4028234663852886e38, 5e-324, 2.2250738585072014e-308])",
      R"([18446744073709551615, -9223372036854775808, 9223372036854775807])",
      R"([18446744073709551616, -9223372036854775809, 1e400, -1e400, 1e-400])",  // past 64 bits / range
      R"({"t": true, "f": false, "n": null, "e": {}, "a": [], "s": ""})",
      "  \n\t\r{ \"x\" :[ 1 ,2\n,3 ] }\r\n ",
      "\"just a string\"",
      "42",
      // duplicate keys: the last value, in the key's sorted place
      R"({"b": 1, "a": 2, "b": [3]})",
      R"({"k": {"x": 1}, "k": {"y": 2}})",
      // escapes and text nlohmann validates
      R"({"s": "quote \" slash \/ back \\ \b\f\n\r\t"})",
      R"({"u": "\u00e9\u4e2d\ud83d\ude00"})",
      "{\"utf8\": \"caf\xc3\xa9 \xe4\xb8\xad\"}",
      "{\"bad utf8\": \"\xc3\x28\"}",
      "{\"overlong\": \"\xc0\xaf\"}",
      "\xef\xbb\xbf{\"bom\": 1}",
      "{\"del\": \"\x7f\"}",
      // errors: all discarded
      "",
      "   ",
      "{",
      "}",
      "[1,]",
      "{\"a\":1,}",
      "{\"a\" 1}",
      "{a: 1}",
      "[01]",
      "[-01]",
      "[1.]",
      "[.5]",
      "[-]",
      "[1e]",
      "[1e+]",
      "[+1]",
      "[0x10]",
      "[truex]",
      "[tru]",
      "[nul]",
      "[NaN]",
      "[Infinity]",
      "{\"a\":1} x",
      "{\"a\":1}{}",
      "[\"tab\there\"]",
      "[\"nl\nhere\"]",
      "[\"bad \\x escape\"]",
      "[\"unterminated]",
      "// comment\n{}",
      "[1 2]",
      "{\"a\":1 \"b\":2}",
      "[1,,2]",
      "[\"\\u12\"]",
      "[1x]",
      "[-0.e1]",
  };
  // Only agreement is checked, so a new case needs no expected result, just its text.
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(Same(Engine::ParseJsonText(text), Reference(text)));
  }
}

TEST(JsonTextTest, DeepNestingFallsBackRatherThanRecursingWithoutEnd) {
  std::string deep = std::string(2000, '[') + std::string(2000, ']');
  EXPECT_TRUE(Same(Engine::ParseJsonText(deep), Reference(deep)));
  // With 100000 open brackets, one call per level could exhaust the stack. The text never closes
  // them, so the right answer is a discarded value.
  std::string open = std::string(100000, '[');
  EXPECT_TRUE(Engine::ParseJsonText(open).is_discarded());
}

TEST(JsonTextTest, NumbersRoundAsStrtodDoes) {
  // Printed at every precision, so halfway and near-halfway digits come up.
  std::mt19937_64 rng(7);
  std::string text = "[";
  for (int i = 0; i < 20000; ++i) {
    // Random bits spread the values over all exponents, large and small. They can also form an
    // infinity or NaN, which JSON cannot write, hence the check below.
    double v = std::bit_cast<double>(rng());
    // Printed short, numbers near the ends of the range round past them: out of range for both.
    if (!std::isfinite(v) || std::abs(v) > 1e300 || std::abs(v) < 1e-300) continue;
    std::ostringstream s;
    // Runs through 1 to 20 digits. 17 are enough to identify any double, so some texts carry more
    // digits than the value needs.
    s.precision(1 + i % 20);
    s << v;
    text += s.str() + ",";
    // Adds short everyday numbers, from -100 to 99.999 in steps of 0.001.
    float f = static_cast<float>(static_cast<int>(rng() % 200000) - 100000) / 1000.0f;
    s.str("");
    s.precision(1 + i % 10);
    s << f;
    text += s.str() + ",";
  }
  // Each number was followed by a comma, and JSON allows none before the closing bracket, so a
  // final 0 completes the list.
  text += "0]";
  json fast = Engine::ParseJsonText(text);
  // Without this check, two discarded results would agree and the test would pass with no number
  // compared.
  ASSERT_TRUE(fast.is_array());
  EXPECT_TRUE(Same(fast, Reference(text)));
}

TEST(JsonTextTest, EveryShippedFileReadsTheSame) {
  namespace fs = std::filesystem;
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(Engine::Application::assetsPath())) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    // Binary mode leaves line endings alone, so both parsers get the file's exact bytes.
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    SCOPED_TRACE(entry.path().string());
    EXPECT_TRUE(Same(Engine::ParseJsonText(text.str()), Reference(text.str())));
    ++files;
  }
  // Keeps the test from passing on a folder with few or no JSON files, where the loop would
  // compare next to nothing.
  EXPECT_GT(files, 20);
}

}  // namespace

TEST(JsonTextTest, ReleasingEmptiesEveryLevelAndCopesWithAnyDepth) {
  json doc = Engine::ParseJsonText(R"({"a": [1, {"b": "text", "c": [[], {}]}], "d": {"e": null}})");
  json copy = doc;
  Engine::ReleaseJson(doc);
  // The released document keeps its kind: it is an empty object, not null.
  EXPECT_TRUE(doc.is_object());
  EXPECT_TRUE(doc.empty());
  EXPECT_EQ(copy["a"][1]["b"], "text");  // a copy is its own tree

  json deep = Engine::ParseJsonText(std::string(5000, '[') + std::string(5000, ']'));
  ASSERT_TRUE(deep.is_array());
  Engine::ReleaseJson(deep);  // past the depth it walks, the rest goes the usual way
  EXPECT_TRUE(deep.empty());
}

// Small edits of a text that uses every construct: each reads the same both ways,
// whether it stays valid or not.
TEST(JsonTextTest, EditedTextsReadAsNlohmannReadsThem) {
  const std::string seed =
      R"({"name": "Brick", "n": [0, -1, 12, 1.5, -0.25e-3, 3E+2, 18446744073709551615], "t": true, "f": false,)"
      R"( "z": null, "s": "a\"b\\c\/d\n\t", "o": {"k": [[], {}], "k": 2}})";
  // Holds structural characters, parts of numbers, letters from keywords and escapes, and raw
  // bytes. They are inserted one byte at a time, so c3 or a9 may land alone and make the UTF-8
  // invalid, as ff does anywhere.
  const std::string alphabet = "{}[]\":,.-+eE0123456789 \n\t\\/tfnulrsabu\x01\x7f\xc3\xa9\xff";
  // The fixed seed gives the same edits in each run, so a failure can be repeated.
  std::mt19937 rng(11);
  for (int i = 0; i < 20000; ++i) {
    std::string text = seed;
    // Makes one to three edits, but stops once the text is empty, since the modulo by its size
    // would then divide by zero.
    for (int edits = 1 + static_cast<int>(rng() % 3); edits > 0 && !text.empty(); --edits) {
      size_t at = rng() % text.size();
      char c = alphabet[rng() % alphabet.size()];
      switch (rng() % 4) {
        case 0: text[at] = c; break;
        case 1: text.erase(at, 1); break;
        case 2: text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), c); break;
        // Cuts off everything from the chosen place on; at place 0 nothing is left, and the empty
        // text is compared as well.
        default: text.resize(at); break;
      }
    }
    // ASSERT ends the test at the first difference, rather than printing up to 20000 of them.
    ASSERT_TRUE(Same(Engine::ParseJsonText(text), Reference(text))) << text;
  }
}
