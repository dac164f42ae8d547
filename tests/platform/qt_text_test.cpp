#include "platform/qt_text.h"

#include <gtest/gtest.h>

#include "text/errors.h"
#include "text/sjis_literal.h"

namespace qel {
namespace {

TEST(QtTextTest, RoundTripsEveryByteAndRefusesWhatCp932CannotHold) {
  const std::string bytes = QEL_SJIS("漢字ｶﾅ") + "\x80\xED\x40";
  EXPECT_EQ(FromQString(ToQString(bytes)), bytes);
  EXPECT_THROW(FromQString(QStringLiteral("a😀")), ConvertError);
  // Half a surrogate pair is an error, never a silent "?".
  const QString half = QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b");
  EXPECT_THROW(FromQString(half), ConvertError);
}

}  // namespace
}  // namespace qel
