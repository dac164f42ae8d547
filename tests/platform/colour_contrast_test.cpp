/*
 * Checks the contrast ratio of two colours and the choice of a link colour that can be read on a
 * given background. The first test pins the ratio with fixed pairs; the second uses that same
 * ratio to judge what ReadableOn returns.
 */
#include "platform/colour_contrast.h"

#include <gtest/gtest.h>

#include <ostream>

namespace qel {

// GoogleTest finds this by argument-dependent lookup, so it stands outside the unnamed namespace.
// The int conversions print the channels as numbers, not as characters.
void PrintTo(const Rgb& c, std::ostream* os) {
  *os << "rgb(" << int{c.red} << ", " << int{c.green} << ", " << int{c.blue} << ")";
}

namespace {

TEST(ColourContrastTest, RatioOfKnownPairs) {
  EXPECT_NEAR(ContrastRatio({0, 0, 0}, {255, 255, 255}), 21.0, 0.01);
  EXPECT_NEAR(ContrastRatio({255, 255, 255}, {0, 0, 0}), 21.0, 0.01);
  EXPECT_DOUBLE_EQ(ContrastRatio({90, 90, 90}, {90, 90, 90}), 1.0);
  // Pure blue links on a dark grey text area.
  EXPECT_NEAR(ContrastRatio({0, 0, 255}, {30, 30, 30}), 1.94, 0.01);
}

TEST(ColourContrastTest, LinkColourStandsOutOnEveryBackground) {
  const struct {
    const char* what;
    Rgb link;
    Rgb background;
    bool kept;
  } cases[] = {
      {"blue on white", {0, 0, 255}, {255, 255, 255}, true},
      {"blue on dark grey", {0, 0, 255}, {42, 42, 42}, false},
      {"blue on black", {0, 0, 255}, {0, 0, 0}, false},
      {"light blue on dark grey", {100, 170, 255}, {30, 30, 30}, true},
      {"darker blue on dark grey", {42, 130, 218}, {30, 30, 30}, false},
      {"light blue on white", {142, 200, 255}, {255, 255, 255}, false},
      {"yellow on white", {255, 255, 0}, {255, 255, 255}, false},
      {"grey on middle grey", {128, 128, 128}, {118, 118, 118}, false},
      {"the background's own colour", {200, 40, 40}, {200, 40, 40}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Rgb chosen = ReadableOn(c.link, c.background);
    EXPECT_GE(ContrastRatio(chosen, c.background), 4.5) << testing::PrintToString(chosen);
    // A link that already reaches 4.5 must come back unchanged. Blue on black has only 0.1222 /
    // 0.05 = 2.44, so another colour is expected there.
    if (c.kept) {
      EXPECT_EQ(chosen, c.link);
    } else {
      // Only as far as needed: a step back towards the link colour is not enough.
      EXPECT_NE(chosen, c.link);
      EXPECT_LT(ContrastRatio(chosen, c.background), 5.5) << testing::PrintToString(chosen);
    }
  }
}

}  // namespace
}  // namespace qel
