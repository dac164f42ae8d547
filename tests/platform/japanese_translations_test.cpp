/*
 * Checks that the standard buttons of a Qt message box carry Japanese texts once the translations
 * are installed.
 */
#include "platform/japanese_translations.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace qel {
namespace {

TEST(JapaneseTranslationsTest, MessageBoxButtonsSpeakJapanese) {
  // Comes before the box is built, because Qt looks up the button texts when it creates the
  // buttons.
  InstallJapaneseTranslations(*QApplication::instance());
  QMessageBox box(QMessageBox::Question, QStringLiteral("QEL"), QStringLiteral("?"),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QStringLiteral("はい(&Y)"));
  EXPECT_EQ(box.button(QMessageBox::No)->text(), QStringLiteral("いいえ(&N)"));
  EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("キャンセル"));
}

}  // namespace
}  // namespace qel
