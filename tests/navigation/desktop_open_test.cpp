/*
 * Checks that DesktopArgument puts ./ before an argument that begins with a dash, so -memo.txt
 * becomes ./-memo.txt, and returns paths and URLs unchanged.
 */
#include "navigation/desktop_open.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

TEST(DesktopOpenTest, ArgumentCannotBeReadAsAnOption) {
  EXPECT_EQ(DesktopArgument("memo.txt"), "memo.txt");
  EXPECT_EQ(DesktopArgument("/home/u/-memo.txt"), "/home/u/-memo.txt");
  EXPECT_EQ(DesktopArgument("-memo.txt"), "./-memo.txt");
  EXPECT_EQ(DesktopArgument("--help"), "./--help");
  EXPECT_EQ(DesktopArgument("http://example.org/a b"), "http://example.org/a b");
}

}  // namespace
}  // namespace qel
