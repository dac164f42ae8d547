#include "titlelist/title_order.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

TEST(SortedTitleOrderTest, IgnoresCaseAndKeepsEqualTitlesInPageOrder) {
  const std::vector<QString> titles{"b", "A", "a", "", "B", "c", "A"};
  EXPECT_EQ(SortedTitleOrder(titles), (std::vector<int>{3, 1, 2, 6, 0, 4, 5}));
}

}  // namespace
}  // namespace qel
