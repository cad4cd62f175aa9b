#include <gtest/gtest.h>

#include <string>

#include "engine/core/SlotTable.h"

using namespace Engine;

namespace {

struct ThingTag;
using ThingId = SlotId<ThingTag>;

// Both tables must behave alike; only where the values live differs.
template <class Table>
class SlotTableTest : public ::testing::Test {};
using Tables = ::testing::Types<SlotTable<std::string, ThingId>, InlineSlotTable<std::string, ThingId>>;
TYPED_TEST_SUITE(SlotTableTest, Tables);

TYPED_TEST(SlotTableTest, AReusedSlotNeverAnswersTheOldId) {
  TypeParam table;
  ThingId a = table.Add("a");
  ASSERT_TRUE(table.Remove(a));
  ThingId b = table.Add("b");
  EXPECT_EQ(a.index, b.index);  // the slot came back
  EXPECT_EQ(table.Get(a), nullptr);
  ASSERT_NE(table.Get(b), nullptr);
  EXPECT_EQ(*table.Get(b), "b");
  EXPECT_FALSE(table.Remove(a));  // a second remove of the old id touches nothing
  EXPECT_EQ(table.Size(), 1u);
}

TYPED_TEST(SlotTableTest, NoneIsTheDefaultIdAndNeverLive) {
  TypeParam table;
  table.Add("a");
  EXPECT_TRUE(ThingId{}.IsNone());
  EXPECT_EQ(table.Get(ThingId::None()), nullptr);
  EXPECT_FALSE(table.Contains(ThingId{}));
  EXPECT_EQ(table.Get(ThingId{99, 1}), nullptr);  // past the end
}

TYPED_TEST(SlotTableTest, ExpectOnAStaleIdStopsNamingTheId) {
  TypeParam table;
  ThingId a = table.Add("a");
  table.Remove(a);
  EXPECT_DEATH(table.Expect(a), "index 1, generation 1");
}

}  // namespace

TEST(InlineSlotTableTest, ClearMakesEveryIdStaleAndHandsOutSlotsLikeAFreshTable) {
  InlineSlotTable<int, ThingId> table;
  ThingId a = table.Add(1);
  ThingId b = table.Add(2);
  table.Add(3);
  table.Remove(b);
  table.Clear();
  EXPECT_EQ(table.Size(), 0u);
  EXPECT_EQ(table.Get(a), nullptr);
  ThingId first = table.Add(4);
  EXPECT_EQ(first.index, 1u);  // the first slot first, whatever the removal order was
  EXPECT_NE(first, a);
  EXPECT_EQ(table.Add(5).index, 2u);
}

TEST(InlineSlotTableTest, ARetiredSlotIsStaleAtOnceButReusedOnlyAfterRelease) {
  InlineSlotTable<int, ThingId> table;
  ThingId a = table.Add(1);
  ThingId b = table.Add(2);
  ASSERT_TRUE(table.Retire(a));
  ASSERT_TRUE(table.Retire(b));
  EXPECT_EQ(table.Get(a), nullptr);
  EXPECT_FALSE(table.Retire(a));
  EXPECT_EQ(table.Size(), 0u);
  EXPECT_EQ(table.Add(3).index, 3u);  // retired slots are not handed out yet
  table.ReleaseRetired();
  EXPECT_EQ(table.Add(4).index, b.index);  // then like removed ones, last retired first
  EXPECT_EQ(table.Add(5).index, a.index);
}
