#include "platform/memo_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/qt_text.h"
#include "text/codec.h"
#include "text/errors.h"

namespace qel {
namespace {

// The conversions as they were first written, through UTF-8 with a pass per control picture:
// the direct UTF-16 ones must give the same text and the same bytes, and fail alike.
QString PageToDisplayThroughUtf8(const std::string& bytes) {
  QString text = QString::fromStdString(DecodeCp932(bytes));
  char16_t* data = reinterpret_cast<char16_t*>(text.data());
  const qsizetype size = text.size();
  qsizetype out = 0;
  for (qsizetype in = 0; in < size; ++in) {
    char16_t unit = data[in];
    if (unit == u'\r') {
      if (in + 1 < size && data[in + 1] == u'\n') {
        ++in;
        unit = u'\n';
      } else {
        unit = kLoneCrPicture;
      }
    } else if (unit == u'\n') {
      unit = kLoneLfPicture;
    } else if (unit == 0) {
      unit = kNulPicture;
    }
    data[out++] = unit;
  }
  text.truncate(out);
  return text;
}

std::string DisplayToPageThroughUtf8(QString text) {
  text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
  text.replace(QChar(kLoneCrPicture), QChar(u'\r'));
  text.replace(QChar(kLoneLfPicture), QChar(u'\n'));
  text.replace(QChar(kNulPicture), QChar(0));
  return ToCp932(Utf8Of(text));
}

std::string RandomBytes(std::mt19937& random, int length) {
  // Line ends, lone CR and LF, NUL, lead bytes and everything else.
  static const char kFavoured[] = {'\r', '\n', '\0', 'a', '\x82', '\xA0', '\x88', '\x9F'};
  std::uniform_int_distribution<int> byte(0, 0xFF);
  std::uniform_int_distribution<int> favoured(0, sizeof kFavoured - 1);
  std::bernoulli_distribution takeFavoured(0.4);
  std::string bytes;
  for (int i = 0; i < length; ++i) {
    bytes += takeFavoured(random) ? kFavoured[favoured(random)] : static_cast<char>(byte(random));
  }
  return bytes;
}

TEST(MemoText, DirectConversionsAgreeWithTheUtf8Path) {
  std::mt19937 random(15);
  std::uniform_int_distribution<int> length(0, 60);
  for (int i = 0; i < 20000; ++i) {
    const std::string bytes = RandomBytes(random, length(random));
    const QString display = PageToDisplay(bytes);
    ASSERT_EQ(display, PageToDisplayThroughUtf8(bytes)) << i;
    // The editor gives its lines back with the paragraph separator between them.
    QString raw = display;
    raw.replace(QChar(u'\n'), QChar::ParagraphSeparator);
    ASSERT_EQ(DisplayToPage(raw), bytes) << i;
    ASSERT_EQ(DisplayToPageThroughUtf8(raw), bytes) << i;
  }
}

TEST(MemoText, RefusesWhatCp932CannotHoldWithTheSameMessage) {
  const QString cases[] = {
      QStringLiteral("a\u00A5b"),
      QStringLiteral("x") + QChar(0xD800) + QStringLiteral("\u00A5"),
      QStringLiteral("\u00A5") + QChar(0xDC00),
      QStringLiteral("\U0001F600"),
      QStringLiteral("\u7E8A\uFE05"),
  };
  for (const QString& text : cases) {
    std::string expected, actual;
    try {
      DisplayToPageThroughUtf8(text);
    } catch (const ConvertError& e) {
      expected = e.what();
    }
    try {
      DisplayToPage(text);
    } catch (const ConvertError& e) {
      actual = e.what();
    }
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(actual, expected);
  }
}

}  // namespace
}  // namespace qel
