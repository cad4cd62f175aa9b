/*
 * Checks JsonRecord's Read and Write on plain structs that name their fields in a VisitFields
 * template, which serves both directions. Filled gives a Profile known values and ExpectSame
 * compares two of them field by field. The reading tests separate two kinds of trouble: a member
 * of the wrong type is skipped and reported while Read still succeeds, but text that is not a JSON
 * object makes Read fail and leaves the record as it was.
 */
#include "engine/core/JsonRecord.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Engine::JsonRecord::Read;
using Engine::JsonRecord::Write;

struct Skin {
  // Neither default is empty or zero, so a test can tell a kept default from a cleared field.
  std::string id = "basic";
  int32_t price = 100;
  // Passes each key with a reference to its field, so one list serves to read and to write. The
  // order of the calls is the order of the members in the written text.
  template <class V>
  void VisitFields(V& v) {
    v("id", id);
    v("price", price);
  }
};

struct Profile {
  std::string name;
  int32_t coins = 0;
  int32_t skinIndex = -1;
  bool soundOn = true;
  int64_t playSeconds = 0;
  float volume = 0.8f;
  double rating = 1.5;
  std::vector<int32_t> scores;
  std::vector<std::string> tags;
  Skin skin;
  std::vector<Skin> owned;
  template <class V>
  void VisitFields(V& v) {
    v("name", name);
    v("coins", coins);
    v("skinIndex", skinIndex);
    v("soundOn", soundOn);
    v("playSeconds", playSeconds);
    v("volume", volume);
    v("rating", rating);
    v("scores", scores);
    v("tags", tags);
    v("skin", skin);
    v("owned", owned);
  }
};

// Each field gets a value unlike its default, so a round trip that dropped one would show.
Profile Filled() {
  Profile p;
  p.name = "Ana";
  p.coins = 250;
  p.skinIndex = 3;
  p.soundOn = false;
  // Too large for 32 bits, so a narrowing on the way would show.
  p.playSeconds = 9000000000LL;
  p.volume = 0.1f;
  p.rating = -2.25;
  p.scores = {3, 1, 2};
  p.tags = {"fast", ""};
  p.skin = {"gold", 900};
  p.owned = {{"red", 10}, {"blue", 20}};
  return p;
}

void ExpectSame(const Profile& a, const Profile& b) {
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(a.coins, b.coins);
  EXPECT_EQ(a.skinIndex, b.skinIndex);
  EXPECT_EQ(a.soundOn, b.soundOn);
  EXPECT_EQ(a.playSeconds, b.playSeconds);
  EXPECT_EQ(a.volume, b.volume);
  EXPECT_EQ(a.rating, b.rating);
  EXPECT_EQ(a.scores, b.scores);
  EXPECT_EQ(a.tags, b.tags);
  EXPECT_EQ(a.skin.id, b.skin.id);
  EXPECT_EQ(a.skin.price, b.skin.price);
  // ASSERT, because the loop below indexes both lists by the size of a.
  ASSERT_EQ(a.owned.size(), b.owned.size());
  for (size_t i = 0; i < a.owned.size(); ++i) {
    EXPECT_EQ(a.owned[i].id, b.owned[i].id);
    EXPECT_EQ(a.owned[i].price, b.owned[i].price);
  }
}

TEST(JsonRecord, WritesMembersInFieldOrder) {
  // 0.1f widened to a double is about 0.100000001, so the plain 0.1 in the text means that a float
  // is written with only the digits it needs.
  EXPECT_EQ(Write(Filled()),
            R"({"name":"Ana","coins":250,"skinIndex":3,"soundOn":false,"playSeconds":9000000000,)"
            R"("volume":0.1,"rating":-2.25,"scores":[3,1,2],"tags":["fast",""],)"
            R"("skin":{"id":"gold","price":900},"owned":[{"id":"red","price":10},{"id":"blue","price":20}]})");
}

TEST(JsonRecord, RoundTripsEveryFieldType) {
  Profile back;
  // Starts with text in it, to show that a Read without problems clears the string.
  std::string error = "stale";
  ASSERT_TRUE(Read(Write(Filled()), back, &error));
  EXPECT_EQ(error, "");
  ExpectSame(back, Filled());
}

TEST(JsonRecord, NonAsciiTextIsWrittenAsUtf8AndReadBack) {
  Profile p;
  p.name = "\xE6\x88\x91 Zo\xC3\xAB \xF0\x9F\x8F\x81";  // 我 Zoë 🏁
  const std::string text = Write(p);
  EXPECT_NE(text.find(p.name), std::string::npos) << text;
  EXPECT_EQ(text.find("\\u"), std::string::npos) << text;
  Profile back;
  ASSERT_TRUE(Read(text, back, nullptr));
  EXPECT_EQ(back.name, p.name);
}

TEST(JsonRecord, InvalidUtf8IsReplacedNotFatal) {
  Profile p;
  // The byte FF occurs in no valid UTF-8 text. It comes back as EF BF BD, the UTF-8 form of the
  // replacement character U+FFFD.
  p.name = "ab\xFF";
  Profile back;
  ASSERT_TRUE(Read(Write(p), back, nullptr));
  EXPECT_EQ(back.name, "ab\xEF\xBF\xBD");
}

TEST(JsonRecord, MissingMembersKeepWhatTheRecordHolds) {
  Profile back;
  back.coins = 77;  // a default set by the caller
  std::string error;
  // The rule holds inside nested records too: skin gives only a price, so its id stays "basic". An
  // unknown member is no error.
  ASSERT_TRUE(Read(R"({"name":"Bo","skin":{"price":5},"unknown":1})", back, &error));
  EXPECT_EQ(error, "");
  EXPECT_EQ(back.name, "Bo");
  EXPECT_EQ(back.coins, 77);
  EXPECT_EQ(back.skinIndex, -1);
  EXPECT_TRUE(back.soundOn);
  EXPECT_EQ(back.skin.id, "basic");
  EXPECT_EQ(back.skin.price, 5);
}

struct WrongType {
  const char* json;
  // A piece that must occur in the message; some cases check only the path to the bad value.
  const char* reported;
};

TEST(JsonRecord, WrongTypesKeepDefaultsAndAreReported) {
  // Numbers that do not fit are refused, not wrapped or cut: 3000000000 is above the int32_t limit
  // of 2147483647, 18446744073709551615 is above that of int64_t, and 2.5 is not whole. One bad
  // element refuses its whole list.
  const WrongType cases[] = {
      {R"({"coins":"250"})", "coins: expected an integer, got string"},
      {R"({"coins":2.5})", "coins"},
      {R"({"coins":3000000000})", "coins"},
      {R"({"coins":-3000000000})", "coins"},
      {R"({"playSeconds":18446744073709551615})", "playSeconds"},
      {R"({"soundOn":1})", "soundOn: expected a boolean"},
      {R"({"name":null})", "name: expected a string, got null"},
      {R"({"volume":"loud"})", "volume"},
      {R"({"scores":[1,"two",3]})", "scores[1]"},
      {R"({"scores":{}})", "scores: expected an array"},
      {R"({"skin":[]})", "skin: expected an object"},
      {R"({"owned":[{"id":"a"},5]})", "owned[1]"},
  };
  for (const WrongType& c : cases) {
    SCOPED_TRACE(c.json);
    Profile back;
    // Filled beforehand so that a half-read list shows: after [1,"two",3] the scores must still be
    // {9}, not {1} or {1,3}.
    back.scores = {9};
    back.owned = {{"keep", 1}};
    std::string error;
    ASSERT_TRUE(Read(c.json, back, &error));
    EXPECT_NE(error.find(c.reported), std::string::npos) << error;
    const Profile defaults;
    EXPECT_EQ(back.coins, defaults.coins);
    EXPECT_EQ(back.playSeconds, defaults.playSeconds);
    EXPECT_EQ(back.soundOn, defaults.soundOn);
    EXPECT_EQ(back.name, defaults.name);
    EXPECT_EQ(back.volume, defaults.volume);
    EXPECT_EQ(back.scores, std::vector<int32_t>{9});
    EXPECT_EQ(back.skin.id, "basic");
    ASSERT_EQ(back.owned.size(), 1u);
    EXPECT_EQ(back.owned[0].id, "keep");
  }
}

TEST(JsonRecord, GoodMembersBesideABadOneAreRead) {
  Profile back;
  std::string error;
  // Two members are bad, at different depths, and the one error string must name both. The price
  // beside the bad id is still read, and the integer 3 is accepted for a double.
  ASSERT_TRUE(Read(R"({"name":"Cy","coins":true,"level":2,"skin":{"id":7,"price":40},"rating":3})", back, &error));
  EXPECT_EQ(back.name, "Cy");
  EXPECT_EQ(back.coins, 0);
  EXPECT_EQ(back.skin.id, "basic");
  EXPECT_EQ(back.skin.price, 40);
  EXPECT_EQ(back.rating, 3.0);
  EXPECT_NE(error.find("coins"), std::string::npos) << error;
  EXPECT_NE(error.find("skin.id"), std::string::npos) << error;
}

TEST(JsonRecord, IntegralNumbersWrittenAsFloatsAreIntegers) {
  Profile back;
  std::string error;
  // The value decides, not the spelling: 12.0 is whole, and so is -4e9, which fits int64_t.
  ASSERT_TRUE(Read(R"({"coins":12.0,"playSeconds":-4e9})", back, &error));
  EXPECT_EQ(error, "");
  EXPECT_EQ(back.coins, 12);
  EXPECT_EQ(back.playSeconds, -4000000000LL);
}

TEST(JsonRecord, TextThatIsNotAnObjectFailsAndLeavesTheRecord) {
  for (const char* text : {"", "   ", "[1,2]", "\"text\"", "42", "null", "{\"name\":", "{} trailing", "{'a':1}",
                           // a number past a double's range is refused by the parser, not thrown out of Read
                           "{\"coins\":1e999}", "[-1e400]"}) {
    SCOPED_TRACE(text);
    // Starts filled, so a Read that reset the record before failing would show.
    Profile back = Filled();
    std::string error;
    EXPECT_FALSE(Read(text, back, &error));
    EXPECT_FALSE(error.empty());
    ExpectSame(back, Filled());
  }
}

}  // namespace
