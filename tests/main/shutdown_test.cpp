/*
 * Closes the main window under different conditions and checks what reaches the settings file,
 * what becomes of the pages and whether the window stays open. Where a test needs given settings,
 * WriteSettings puts them in place before Window() or NewWindow(), since the form reads them as it
 * starts. Answers to message boxes are queued in prompts before the close that raises them, and
 * the boxes shown are then read back from prompts.messages.
 */
#include <QFont>
#include <algorithm>
#include <filesystem>

#include "main/frm_main.h"
#include "main/version.h"
#include "model/card_list.h"
#include "platform/byte_line_edit.h"
#include "platform/byte_memo.h"
#include "platform/prompts.h"
#include "support/notebook_window.h"
#include "support/temp_dir.h"
#include "text/codec.h"

namespace qel::test {
namespace {

using Shutdown = MainWindowTest;

TEST_F(Shutdown, CloseWritesTheFourteenKeysInOrderThenReleasesThePages) {
  TfrmMain& w = Window();
  // Four different numbers, so that a key written with another key's value shows in the comparison
  // below.
  State(w).ListWindowTop() = 7;
  State(w).ListWindowLeft() = 8;
  State(w).ListWindowHeight() = 9;
  State(w).ListWindowWidth() = 10;
  ASSERT_TRUE(w.close());

  const std::string version = "Version=" + std::to_string(VersionNumber);
  // With no settings file at the start, the bounds are the start-up defaults: left 50, top 120,
  // width 600, height 400. The file names top before left.
  const std::vector<std::string> expected = {"[設定]",      "top=120",    "left=50",
                                             "height=400",  "width=600",  "wordwrap=0",
                                             "PopupMenu=0", "FileType=0", "FontName=ＭＳ ゴシック",
                                             "FontSize=12", version,      "[ListWindow]",
                                             "top=7",       "left=8",     "height=9",
                                             "width=10"};
  EXPECT_EQ(SettingsLines(), expected);
  EXPECT_EQ(w.Pages().Count(), 0);
}

TEST_F(Shutdown, WritesWhatTheWindowHoldsNow) {
  WriteSettings("[設定]\nwordwrap=1\nPopupMenu=1\nFileType=1\n");
  TfrmMain& w = Window();
  w.move(70, 80);
  w.resize(500, 300);
  QFont font = w.EditorFont();
  font.setFamilies({QStringLiteral("IPAゴシック")});
  font.setPointSize(20);
  w.SetEditorFont(font);  // as the settings dialog sets it
  // resize() sets the size without the window frame, while the settings hold the outer size. The
  // expected height and width therefore come from the frame, not from 500 and 300.
  const QRect outer = w.frameGeometry();
  ASSERT_EQ(outer.topLeft(), QPoint(70, 80));
  ASSERT_TRUE(w.close());

  const std::vector<std::string> lines = SettingsLines();
  // Each line is looked for on its own because the keys already in the file keep their places
  // ahead of the added ones.
  for (const std::string& line :
       {std::string("top=80"), std::string("left=70"), "height=" + std::to_string(outer.height()),
        "width=" + std::to_string(outer.width()), std::string("wordwrap=1"),
        std::string("PopupMenu=1"), std::string("FileType=1"), std::string("FontName=IPAゴシック"),
        std::string("FontSize=20")}) {
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
  }
}

TEST_F(Shutdown, KeepsOtherSectionsAndTheOrderOfExistingKeys) {
  WriteSettings(
      "[Developer]\nMode=0\nMarkingMenu=1\n[設定]\nwidth=640\ntop=30\nOther=x\n[Mine]\na=b\n");
  ASSERT_TRUE(Window().close());

  const std::vector<std::string> lines = SettingsLines();
  // Guards the seven lines copied next; the eighth must come from the keys that the close adds.
  ASSERT_GE(lines.size(), 8u);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 7),
            (std::vector<std::string>{"[Developer]", "Mode=0", "MarkingMenu=1", "[設定]",
                                      "width=640", "top=30", "Other=x"}));
  const auto mine = std::find(lines.begin(), lines.end(), "[Mine]");
  ASSERT_NE(mine, lines.end());
  EXPECT_EQ(*(mine + 1), "a=b");
  // Missing keys must go into the section that is there, not under a second heading.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "[設定]"), 1);
}

TEST_F(Shutdown, WriteFailureShowsTheErrorAndKeepsTheWindowOpen) {
  TfrmMain& w = Window();
  SetPages({"a", "b"});
  // A file where the settings folder should be: no folder can be made, whoever runs the test.
  const std::string folder = std::filesystem::path(SettingsPath()).parent_path().string();
  WriteFile(folder, "");
  prompts.AnswerMessage(IdOk);

  EXPECT_FALSE(w.close());

  // One box only: the pages set above do not count as unsaved, so no save prompt joins the error.
  ASSERT_EQ(prompts.messages.size(), 1u);
  const std::string message = DecodeCp932(prompts.messages[0].text);
  EXPECT_NE(message.find("に書き込めません."), std::string::npos) << message;
  EXPECT_NE(message.find(SettingsPath()), std::string::npos) << message;
  EXPECT_EQ(prompts.messages[0].icon, MsgIcon::Error);
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(w.Pages().Count(), 2);

  // The second close of the run goes without the settings; the save prompt still guards the
  // notebook.
  Type("x");
  prompts.AnswerMessage(IdNo);
  EXPECT_TRUE(w.close());
  ASSERT_EQ(prompts.messages.size(), 2u);
  EXPECT_EQ(prompts.messages[1].icon, MsgIcon::Question);
  EXPECT_EQ(w.Pages().Count(), 0);
  EXPECT_TRUE(std::filesystem::is_regular_file(folder));
  std::filesystem::remove(folder);
}

TEST_F(Shutdown, StartAndCloseWriteBackExactlyTheBoundsRead) {
  WriteSettings("[設定]\ntop=130\nleft=60\nheight=410\nwidth=610\n");
  // Five runs, because a shift by the frame's size at each start or close would add up and show.
  for (int run = 0; run < 5; ++run) {
    SCOPED_TRACE(run);
    TfrmMain& w = NewWindow();
    // The frame can settle some time after the window is shown, so its bounds are polled. QRect
    // takes left before top: left=60 and top=130 give (60, 130).
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.frameGeometry() == QRect(60, 130, 610, 410); }))
        << w.frameGeometry().x() << "," << w.frameGeometry().y() << " " << w.frameGeometry().width()
        << "x" << w.frameGeometry().height();
    ASSERT_TRUE(w.close());
    const std::vector<std::string> lines = SettingsLines();
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.begin() + 5),
              (std::vector<std::string>{"top=130", "left=60", "height=410", "width=610"}));
  }
}

TEST_F(Shutdown, CancelInTheSavePromptKeepsEverythingAndWritesNothing) {
  TfrmMain& w = Window();
  SetPages({"a", "b"});
  // This edit makes the notebook unsaved, which is what brings up the prompt.
  Control<ByteMemo>(w, "MainMemo")->ReplaceSelection("edit");
  prompts.AnswerMessage(IdCancel);

  EXPECT_FALSE(w.close());

  EXPECT_EQ(prompts.messages.size(), 1u);
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(w.Pages().Count(), 2);
  EXPECT_EQ(Control<ByteMemo>(w, "MainMemo")->Text(), "edit");
  // No settings file existed before, so its absence shows that a cancelled close ends before the
  // settings are written.
  EXPECT_FALSE(std::filesystem::exists(SettingsPath()));
}

}  // namespace
}  // namespace qel::test
