#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "main/frm_main.h"
#include "notebook/notebook.h"
#include "platform/byte_memo.h"
#include "support/notebook_window.h"

namespace qel {
namespace {

using test::Control;
using test::MainWindowTest;

using PagesAheadWindow = MainWindowTest;

// The next page and the pages the page shown links to are built ahead; going there shows them
// as a fill would, and a page changed meanwhile is shown as it is now.
TEST_F(PagesAheadWindow, LikelyPagesAreBuiltAheadAndShownAsTheyAre) {
  TfrmMain& w = ShowPages({"<*4> first", "second", "third", "fourth"});
  ByteMemo* memo = Control<ByteMemo>(w, "MainMemo");
  ASSERT_TRUE(QTest::qWaitFor([&] { return memo->Prepared(2) && memo->Prepared(4); }, 10000));
  EXPECT_FALSE(memo->Prepared(3));

  Control<QPushButton>(w, "BtnForward")->click();
  EXPECT_EQ(memo->Text(), "second");
  EXPECT_FALSE(memo->Modified());
  EXPECT_FALSE(memo->Prepared(2));
  ASSERT_TRUE(QTest::qWaitFor([&] { return memo->Prepared(3); }, 10000));

  w.NotebookShown().SetText(2, "third, changed");
  Control<QPushButton>(w, "BtnForward")->click();
  EXPECT_EQ(memo->Text(), "third, changed");
  EXPECT_FALSE(memo->Modified());
}

}  // namespace
}  // namespace qel
