#include "platform/file_filter.h"

#include <gtest/gtest.h>

#include "text/sjis_literal.h"

namespace qel {
namespace {

TEST(QtNameFiltersTest, TranslatesTheProgramsFilters) {
  EXPECT_EQ(QtNameFilters(QEL_SJIS("データファイル|*.qel|全てのファイル|*.*")),
            QStringList({QStringLiteral("データファイル (*.[qQ][eE][lL])"),
                         QStringLiteral("全てのファイル (*)")}));
  // The trail byte of "ポ" is 0x7C, the byte of "|".
  EXPECT_EQ(QtNameFilters(QEL_SJIS("レポート|*.txt;*.d1")),
            QStringList({QStringLiteral("レポート (*.[tT][xX][tT] *.[dD]1)")}));
  EXPECT_TRUE(QtNameFilters("").isEmpty());
}

}  // namespace
}  // namespace qel
