/*
 * Checks that UpperCaseSingleByte walks CP932 text by characters: "a" to "z" change when they
 * stand alone, while a trail byte of the same value stays.
 */
#include "text/sjis_case.h"

#include <gtest/gtest.h>

#include <string>

namespace qel {
namespace {

TEST(SjisCase, UpperCasesOnlySingleByteCharacters) {
  const struct {
    const char* name;
    std::string source;
    std::string upper;
  } cases[] = {
      {"letters", "abz{`AZ", "ABZ{`AZ"},
      {"trail byte a stays (ヂ)",
       "\x83\x61"
       "a",
       "\x83\x61"
       "A"},
      {"after a trail byte with a lead value",
       "\x88\x9F"
       "a",
       "\x88\x9F"
       "A"},
      {"lead byte before NUL", std::string("\x83\0a", 3), std::string("\x83\0A", 3)},
      {"half-width katakana is one byte",
       "\xB1"
       "a",
       "\xB1"
       "A"},
      {"empty", "", ""},
  };
  // The buffer is shared by the cases and starts longer than their results, so leftovers from
  // earlier contents would show up.
  std::string buffer = "longer leftover contents";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UpperCaseSingleByte(c.source, buffer);
    EXPECT_EQ(buffer, c.upper);
  }
  EXPECT_NE(UpperCaseSingleByte("\x83\x61"), UpperCaseSingleByte("\x83\x41"));
}

}  // namespace
}  // namespace qel
