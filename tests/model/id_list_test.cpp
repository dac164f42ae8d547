/*
 * Checks the sorted list of IDs in use, which may hold duplicates and negative values. NewID finds
 * and enters a free value, AddID and Assign fill the list and must agree on its order, and
 * RemoveID takes out one entry or reports to the sink.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "model/card_list.h"
#include "model/recording_sink.h"
#include "text/sjis_literal.h"

namespace qel {
namespace {

std::vector<int32_t> Entries(const IDList& ids) {
  std::vector<int32_t> entries;
  for (int i = 0; i < ids.Count(); ++i) entries.push_back(ids[i]);
  return entries;
}

// The candidate starts at 1 and goes up by one for each entry not above it, in ascending order.
// For {1, 1} it goes 1, 2, 3, and for {-7, 1} as well, since the negative entry pushes too.
TEST(IDList, NewIDTakesTheFirstFreeValuePushedByEveryEntryNotAboveIt) {
  struct Case {
    std::vector<int32_t> ids;
    int32_t expected;
  };
  const Case cases[] = {
      {{}, 1},  {{1, 2, 3}, 4}, {{1, 3}, 2},  {{2, 5}, 1},
      {{0}, 2}, {{1, 1}, 3},    {{-7, 1}, 3}, {{2147483647}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.ids));
    IDList ids;
    for (int32_t id : c.ids) ids.AddID(id);
    EXPECT_EQ(ids.NewID(), c.expected);
    // NewID also enters the value it returns.
    EXPECT_EQ(ids.Count(), static_cast<int>(c.ids.size()) + 1);
  }
}

TEST(IDList, AddIDKeepsAscendingOrderAndAssignSortsTheSame) {
  const std::vector<int32_t> input = {5, -1, 5, 3, 9, 0, 5};
  IDList added;
  for (int32_t id : input) added.AddID(id);
  IDList assigned;
  assigned.Assign(input);
  const std::vector<int32_t> sorted = {-1, 0, 3, 5, 5, 5, 9};
  EXPECT_EQ(Entries(added), sorted);
  EXPECT_EQ(Entries(assigned), sorted);
  // Close together (counted), far apart (compared), at the ends of the range, already ascending.
  std::vector<int32_t> dense(1000);
  // 7919 shares no factor with 1000, so this yields each value from -500 to 499 once, in mixed
  // order.
  for (int i = 0; i < 1000; ++i) dense[i] = (i * 7919) % 1000 - 500;
  const std::vector<std::vector<int32_t>> cases = {dense,
                                                   {INT32_MAX, INT32_MIN, 0, INT32_MAX, -1},
                                                   {INT32_MAX, INT32_MAX - 2, INT32_MAX - 1},
                                                   {INT32_MIN + 1, INT32_MIN, INT32_MIN + 1},
                                                   {1, 2, 2, 3},
                                                   {}};
  // AddID, one entry at a time, is the reference for Assign.
  for (const auto& ids : cases) {
    IDList one;
    for (int32_t id : ids) one.AddID(id);
    IDList all;
    all.Assign(ids);
    EXPECT_EQ(Entries(all), Entries(one)) << ids.size();
  }
}

// Once 1 to 4 are given out, the candidate reaches 5; the two fives push it to 7 and the seven to
// 8. So 6 is skipped although it is free.
TEST(IDList, DuplicatesPushNewIDsPastTheirValue) {
  IDList ids;
  ids.Assign({5, 5, 7});
  std::vector<int32_t> got;
  for (int i = 0; i < 6; ++i) got.push_back(ids.NewID());
  EXPECT_EQ(got, (std::vector<int32_t>{1, 2, 3, 4, 8, 9}));
}

// One of the two twos stays. Removing an absent ID changes nothing but sends a message.
TEST(IDList, RemoveIDTakesOneEntryOrWarns) {
  RecordingSink sink;
  IDList ids;
  ids.SetMessageSink(&sink);
  ids.Assign({1, 2, 2, 3});
  ids.RemoveID(2);
  EXPECT_EQ(Entries(ids), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_TRUE(sink.messages.empty());
  ids.RemoveID(4);
  EXPECT_EQ(Entries(ids), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(sink.messages, std::vector<std::string>{QEL_SJIS("IDList.RemoveID ID削除エラー")});
}

TEST(IDList, IndexOutsideTheListThrows) {
  IDList ids;
  ids.AddID(1);
  EXPECT_THROW(ids[1], std::out_of_range);
  EXPECT_THROW(ids[-1], std::out_of_range);
  ids.RemoveID(9);  // no sink installed: silent
  ids.Clear();
  EXPECT_EQ(ids.Count(), 0);
}

}  // namespace
}  // namespace qel
