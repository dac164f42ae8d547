#include "merge/page_order.h"

#include <gtest/gtest.h>

#include <vector>

namespace qel {
namespace {

TEST(OrderMovedTest, OnlyAChangedOrderOfSharedPagesIsAMove) {
  const std::vector<uint64_t> base{1, 2, 3, 4};
  EXPECT_FALSE(OrderMoved(base, std::vector<uint64_t>{1, 2, 3, 4}));
  EXPECT_FALSE(OrderMoved(base, std::vector<uint64_t>{9, 1, 3, 8, 4}));
  EXPECT_TRUE(OrderMoved(base, std::vector<uint64_t>{1, 3, 2, 4}));
  EXPECT_TRUE(OrderMoved(base, std::vector<uint64_t>{4, 1}));
  EXPECT_FALSE(OrderMoved({}, std::vector<uint64_t>{2, 1}));
}

TEST(MergeOrderTest, PagesOfTheFollowerComeAfterThePageBeforeThem) {
  // lead: 0 1 2; follow: 5 before 0, 3 4 after 1, 2 dropped by follow, and -1 for a gone page.
  EXPECT_EQ(MergeOrder(std::vector<int>{0, 1, 2}, std::vector<int>{5, 0, -1, 1, 3, 4}, 6),
            (std::vector<int>{5, 0, 1, 3, 4, 2}));
  // A page of follow after a page that lead put elsewhere follows it there.
  EXPECT_EQ(MergeOrder(std::vector<int>{2, 0, 1}, std::vector<int>{0, 3, 1, 2}, 4),
            (std::vector<int>{2, 0, 3, 1}));
  EXPECT_EQ(MergeOrder(std::vector<int>{}, std::vector<int>{}, 2), (std::vector<int>{0, 1}));
}

}  // namespace
}  // namespace qel
