/*
 * Checks which texts a numeric header field may hold, what value they give, and that anything else
 * throws ConvertError.
 */
#include "model/header_field.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "text/errors.h"

namespace qel {
namespace {

// Plain digits as this program writes them, and every other form a header may bring.
TEST(HeaderFieldTest, ReadsIntegersInEveryForm) {
  // A dollar sign starts hexadecimal, read as a 32-bit pattern: $FFFFFFFF is -1, while $100000000
  // needs a 33rd bit and is refused.
  const struct {
    const char* field;
    int32_t value;
  } cases[] = {
      {"0", 0},
      {"7", 7},
      {"123456789", 123456789},
      {"000000012", 12},
      {"0000000012", 12},
      {"2147483647", INT_MAX},
      {"-2147483648", INT_MIN},
      {" 5", 5},
      {"+5", 5},
      {"-5", -5},
      {"$1F", 31},
      {"$FFFFFFFF", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(HeaderFieldToInt(c.field), c.value);
  }
  // A blank may lead, as in " 5", but not follow.
  for (const char* bad : {"", " ", "-", "$", "12a", "1 2", "5 ", "2147483648", "99999999999",
                          "-2147483649", "$100000000", "\x81\x40"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(HeaderFieldToInt(bad), ConvertError);
  }
  EXPECT_THROW(HeaderFieldToLength("-1"), ConvertError);
  EXPECT_EQ(HeaderFieldToLength("523"), 523);
}

}  // namespace
}  // namespace qel
