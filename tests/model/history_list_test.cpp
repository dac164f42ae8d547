/*
 * Checks the history of visited places as a stack: Push appends, Pop hands back the newest entry
 * through its three out parameters, and Items reads by index from the oldest.
 */
#include "model/history_list.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace qel {
namespace {

TEST(HistoryList, PopsInReverseOrderThenReportsEmpty) {
  HistoryList list;
  list.Push(10, 1, "A.QEL");
  list.Push(20, 2, "");
  list.Push(20, 2, "");  // equal places are not merged
  ASSERT_EQ(list.Count(), 3);

  // Start values that no pushed entry has, so a Pop that leaves one alone shows up.
  int32_t caret = -1;
  int32_t id = -1;
  std::string file = "x";
  ASSERT_TRUE(list.Pop(caret, id, file));
  EXPECT_EQ(caret, 20);
  EXPECT_EQ(id, 2);
  EXPECT_EQ(file, "");
  ASSERT_TRUE(list.Pop(caret, id, file));
  EXPECT_EQ(caret, 20);
  ASSERT_TRUE(list.Pop(caret, id, file));
  EXPECT_EQ(caret, 10);
  EXPECT_EQ(id, 1);
  EXPECT_EQ(file, "A.QEL");
  EXPECT_EQ(list.Count(), 0);
}

TEST(HistoryList, PopOnEmptyYieldsIdZeroEmptyNameAndKeepsCaret) {
  HistoryList list;
  int32_t caret = 77;
  int32_t id = 5;
  std::string file = "B.QEL";
  // A failed Pop still overwrites id and file, so a caller can rely on its old caret but not on
  // the other two.
  EXPECT_FALSE(list.Pop(caret, id, file));
  EXPECT_EQ(caret, 77);
  EXPECT_EQ(id, 0);
  EXPECT_EQ(file, "");
}

TEST(HistoryList, IndexedReadInPushOrderAndOutOfRangeThrows) {
  HistoryList list;
  list.Push(0, 4, "a");
  list.Push(0, 9, "b");
  EXPECT_EQ(list.Items(0).PageID, 4);
  EXPECT_EQ(list.Items(1).FileName, "b");
  EXPECT_THROW(list.Items(2), std::out_of_range);
  EXPECT_THROW(list.Items(-1), std::out_of_range);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

}  // namespace
}  // namespace qel
