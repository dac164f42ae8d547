#include "text/splice.h"

#include <gtest/gtest.h>

#include <string>

namespace qel {
namespace {

struct SpliceCase {
  std::string before;
  std::string after;
  Splice expected;
};

TEST(SpliceTest, BetweenLeavesOutTheCommonEndsAndTakesBeforeToAfter) {
  const SpliceCase cases[] = {
      {"", "", {0, "", ""}},
      {"abc", "abc", {3, "", ""}},
      {"", "abc", {0, "", "abc"}},
      {"abc", "", {0, "abc", ""}},
      {"abcdef", "abXYef", {2, "cd", "XY"}},
      {"abc", "abXc", {2, "", "X"}},
      // A repeated run: the change is taken as late in the common start as it can go.
      {"aaa", "aaaa", {3, "", "a"}},
      {"aXa", "a", {1, "Xa", ""}},
      // CP932: the splice may cut a double-byte character; applying it still gives the bytes.
      {"\x82\xa0\x82\xa2", "\x82\xa0\x82\xa4", {3, "\xa2", "\xa4"}},
      {std::string("a\0b", 3), std::string("a\0\0b", 4), {2, "", std::string("\0", 1)}},
  };
  for (const SpliceCase& c : cases) {
    SCOPED_TRACE(c.before + " -> " + c.after);
    const Splice splice = SpliceBetween(c.before, c.after);
    EXPECT_EQ(splice, c.expected);
    std::string text = c.before;
    ASSERT_TRUE(ApplySplice(text, splice));
    EXPECT_EQ(text, c.after);
    ASSERT_TRUE(ApplySplice(text, Inverse(splice)));
    EXPECT_EQ(text, c.before);
  }
}

TEST(SpliceTest, ApplyRefusesATextThatDoesNotHoldTheRemovedBytes) {
  const Splice splices[] = {{1, "x", "y"}, {4, "", "y"}, {2, "bcd", ""}};
  for (const Splice& splice : splices) {
    std::string text = "abc";
    EXPECT_FALSE(ApplySplice(text, splice));
    EXPECT_EQ(text, "abc");
  }
}

}  // namespace
}  // namespace qel
