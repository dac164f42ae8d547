/*
 * Starts the main window with different settings files, or with a notebook name, and checks the
 * state it comes up in. Settings are read only while a form is being built, so each test writes
 * the file first, and loops over several cases make a new form for each one. Errors at start are
 * raised inside the constructor, so the answer to their box has to be queued in prompts
 * beforehand. Some tests also close the window to see what is written back.
 */
#include <sys/stat.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "main/frm_main.h"
#include "main/japanese_font.h"
#include "main/version.h"
#include "model/card_list.h"
#include "model/history_list.h"
#include "platform/byte_line_edit.h"
#include "platform/byte_memo.h"
#include "platform/prompts.h"
#include "support/notebook_window.h"
#include "support/platform_skip.h"
#include "support/temp_dir.h"
#include "text/codec.h"
#include "text/os_path.h"

namespace qel::test {
namespace {

using StartUp = MainWindowTest;

TEST_F(StartUp, WithoutSettingsFileUsesTheDefaults) {
  TfrmMain& w = Window();
  EXPECT_EQ(w.frameGeometry(), QRect(50, 120, 600, 400));
  // The list window shares the main window's default left, top and height; only its width, 300
  // against 600, is different.
  EXPECT_EQ(State(w).ListWindowLeft(), 50);
  EXPECT_EQ(State(w).ListWindowTop(), 120);
  EXPECT_EQ(State(w).ListWindowWidth(), 300);
  EXPECT_EQ(State(w).ListWindowHeight(), 400);
  EXPECT_EQ(w.EditorFont().family(), QStringLiteral("ＭＳ ゴシック"));
  EXPECT_EQ(w.EditorFont().pointSize(), 12);
  // The casts give both controls one type, without which the braced list could not be deduced.
  for (QWidget* edit : {static_cast<QWidget*>(Control<ByteLineEdit>(w, "TitleEdit")),
                        static_cast<QWidget*>(Control<ByteMemo>(w, "MainMemo"))}) {
    EXPECT_EQ(edit->font(), FontToDraw(w.EditorFont()));
  }
  EXPECT_FALSE(Control<ByteMemo>(w, "MainMemo")->WordWrap());
  EXPECT_FALSE(Control<QAction>(w, "mnuWordWrap")->isChecked());
  EXPECT_FALSE(Control<ByteMemo>(w, "MainMemo")->AutoPopup());
  EXPECT_FALSE(State(w).FileType());
  EXPECT_FALSE(Control<QMenu>(w, "mnuMark")->menuAction()->isVisible());
  EXPECT_FALSE(Control<QMenu>(w, "mnuMark")->menuAction()->isEnabled());
  EXPECT_FALSE(w.NotebookShown().Modified());
  EXPECT_EQ(State(w).ReturnHistory().Count(), 0);
  EXPECT_EQ(State(w).BookmarkList().Count(), 0);
}

TEST_F(StartUp, ReadsEveryValueOfTheSettingsFile) {
  // Every value here differs from its default, so a key that is not read shows as a failure. The
  // lines end in CR LF, where other tests use a bare LF.
  WriteSettings(
      "[設定]\r\ntop=33\r\nleft=44\r\nheight=350\r\nwidth=520\r\nFontName=ＭＳ 明朝\r\n"
      "FontSize=14\r\nPopupMenu=1\r\nFileType=1\r\nwordwrap=1\r\n"
      "[ListWindow]\r\nleft=1\r\ntop=2\r\nwidth=303\r\nheight=404\r\n");
  TfrmMain& w = Window();
  EXPECT_EQ(w.frameGeometry(), QRect(44, 33, 520, 350));
  EXPECT_EQ(State(w).ListWindowLeft(), 1);
  EXPECT_EQ(State(w).ListWindowTop(), 2);
  EXPECT_EQ(State(w).ListWindowWidth(), 303);
  EXPECT_EQ(State(w).ListWindowHeight(), 404);
  EXPECT_EQ(w.EditorFont().family(), QStringLiteral("ＭＳ 明朝"));
  EXPECT_EQ(w.EditorFont().pointSize(), 14);
  for (QWidget* edit : {static_cast<QWidget*>(Control<ByteLineEdit>(w, "TitleEdit")),
                        static_cast<QWidget*>(Control<ByteMemo>(w, "MainMemo"))}) {
    EXPECT_EQ(edit->font(), FontToDraw(w.EditorFont()));
  }
  EXPECT_TRUE(Control<ByteMemo>(w, "MainMemo")->AutoPopup());
  EXPECT_TRUE(State(w).FileType());
  EXPECT_TRUE(Control<ByteMemo>(w, "MainMemo")->WordWrap());
  EXPECT_TRUE(Control<QAction>(w, "mnuWordWrap")->isChecked());
}

// A named pipe would block the start, a link to /dev/zero fill the memory, a folder give an
// error box: each starts with the defaults after one warning, and the close leaves it alone.
TEST_F(StartUp, SettingsFileThatIsNoRegularFileGivesTheDefaultsAndOneWarning) {
  const std::string path = SettingsPath();
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  // make puts the odd object at the settings path, stays tells whether it is still of that kind
  // after the close, and problem is the last line of the expected warning.
  struct Case {
    const char* name;
    std::function<void()> make;
    bool (*stays)(const std::filesystem::file_status&);
    std::string problem;
  };
  const std::string special = "普通のファイルではありません (デバイスや名前付きパイプなど)";
  const Case cases[] = {
      {"named pipe", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
       [](const std::filesystem::file_status& s) { return std::filesystem::is_fifo(s); }, special},
      {"link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", path); },
       [](const std::filesystem::file_status& s) { return std::filesystem::is_symlink(s); },
       special},
      {"folder", [&] { std::filesystem::create_directory(path); },
       [](const std::filesystem::file_status& s) { return std::filesystem::is_directory(s); },
       "ファイルではなくフォルダです"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form.reset();
    // remove_all deletes a link itself and does not follow it, so the case after the link leaves
    // /dev/zero alone.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    c.make();
    // The warning comes while NewWindow builds the form, so its answer must be waiting already.
    prompts.AnswerMessage(IdOk);
    TfrmMain& w = NewWindow();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text,
              ToCp932("設定ファイルを読み込めないため、初期設定で起動します\r\n" + path + "\r\n" +
                      c.problem));
    EXPECT_EQ(prompts.messages[0].icon, MsgIcon::Warning);
    EXPECT_EQ(w.frameGeometry(), QRect(50, 120, 600, 400));
    EXPECT_TRUE(w.close());
    // The count is still one: a close that leaves the settings unwritten adds no second box.
    EXPECT_EQ(prompts.messages.size(), 1u);
    // symlink_status looks at the link itself. With status() the second case would see the device
    // behind it, and is_symlink would be false.
    EXPECT_TRUE(c.stays(std::filesystem::symlink_status(path)));
    // Emptied so that the next case can again expect exactly one message.
    prompts.messages.clear();
  }
}

TEST_F(StartUp, IntegerValuesInDecimalHexadecimalOrDefault) {
  // The three hexadecimal spellings of 20 give 2 * 16 = 32. "abc" and a bare "0x" hold no number
  // and fall back to the default top of 120.
  const struct {
    const char* value;
    int top;
  } cases[] = {{"0x20", 32}, {"0X20", 32}, {"$20", 32}, {"abc", 120}, {"0x", 120}, {"75", 75}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    WriteSettings(std::string("[設定]\ntop=") + c.value + "\n");
    // Without the reset the window of the previous case would stay, with the top it read then.
    form.reset();
    EXPECT_EQ(Window().y(), c.top);
  }
}

// A home folder such as /home/josé: the settings file there is read at start-up and written at
// close like any other, and nothing keeps the window from closing.
TEST_F(StartUp, SettingsFolderThatCp932CannotNameStillHoldsTheSettings) {
  // Copied into a string because the setenv below may invalidate the pointer that getenv returns.
  // The variable must be set at this point: a null pointer cannot be made into a std::string.
  const std::string saved = std::getenv("XDG_CONFIG_HOME");
  setenv("XDG_CONFIG_HOME", (saved + "/caf\u00e9").c_str(), 1);
  WriteSettings("[設定]\nleft=77\n[ListWindow]\nwidth=333\n");
  form = std::make_unique<TfrmMain>();
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  QApplication::processEvents();
  EXPECT_EQ(form->frameGeometry().left(), 77);
  EXPECT_EQ(State(*form).ListWindowWidth(), 333);
  EXPECT_TRUE(form->close());
  // Read while the variable still names the special folder, since the settings path follows it;
  // the next line puts the old value back.
  const std::vector<std::string> lines = SettingsLines();
  setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Version=" + std::to_string(VersionNumber)),
            lines.end());
}

TEST_F(StartUp, BookmarkMenuNeedsBothDeveloperKeys) {
  // Both keys must be on. The last case shows that a number other than 1, here 2, also counts as
  // on, and that hexadecimal is read here too.
  const struct {
    const char* mode;
    const char* marking;
    bool shown;
  } cases[] = {{"1", "1", true}, {"1", "0", false}, {"0", "1", false}, {"2", "0x1", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + "/" + c.marking);
    WriteSettings(std::string("[Developer]\nMode=") + c.mode + "\nMarkingMenu=" + c.marking + "\n");
    form.reset();
    TfrmMain& w = Window();
    EXPECT_EQ(Control<QMenu>(w, "mnuMark")->menuAction()->isVisible(), c.shown);
    EXPECT_EQ(Control<QMenu>(w, "mnuMark")->menuAction()->isEnabled(), c.shown);
  }
}

// A laptop user unplugged the monitor that the window stood on: it comes back wholly on the
// screen that is left, and is saved there.
TEST_F(StartUp, WindowSavedOffEveryScreenComesBackOntoOne) {
  QEL_SKIP_ON_PLATFORM("wayland", "the compositor places the window and keeps where to itself");
  WriteSettings("[設定]\nleft=5000\ntop=4000\nwidth=600\nheight=400\n");
  TfrmMain& w = Window();
  const QRect available = w.screen()->availableGeometry();
  // QRect::right() is left + width - 1, hence the + 1. On an area from 0 to 1919 the window's left
  // becomes 1919 + 1 - 600 = 1320, so that its right edge meets the area's edge.
  const QRect expected(available.right() + 1 - 600, available.bottom() + 1 - 400, 600, 400);
  EXPECT_EQ(w.frameGeometry(), expected);
  // Called directly rather than through close(); this alone writes the settings.
  w.FormClose();
  const std::vector<std::string> lines = SettingsLines();
  // left comes before top here because the file written above has them in that order, and existing
  // keys keep their places.
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.begin() + 3),
            (std::vector<std::string>{"left=" + std::to_string(expected.left()),
                                      "top=" + std::to_string(expected.top())}));
}

TEST_F(StartUp, ImpossibleBoundsTakeTheDefaults) {
  // Unusable are a zero or negative size, one far beyond a screen, and one as small as 1 x 1. In
  // the sixth case left + width is 2147483600 + 300, more than an int can hold. The last case lies
  // off the left side but has a usable size, so it is not replaced by the defaults.
  const struct {
    const char* left;
    const char* width;
    const char* height;
    bool usable;
  } cases[] = {
      {"70", "0", "300", false},
      {"70", "300", "-1", false},
      {"70", "2147483647", "300", false},
      {"70", "300", "100000", false},
      {"70", "1", "1", false},
      {"2147483600", "300", "300", false},
      {"70", "250", "160", true},
      {"-3000", "250", "160", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.left) + ": " + c.width + " x " + c.height);
    // The same bounds go into both sections, so that one run tests the main window and the list
    // window alike.
    const std::string bounds = std::string("\nleft=") + c.left + "\ntop=80\nwidth=" + c.width +
                               "\nheight=" + c.height + "\n";
    WriteSettings("[設定]" + bounds + "[ListWindow]" + bounds);
    TfrmMain& w = NewWindow();
    const QRect list(State(w).ListWindowLeft(), State(w).ListWindowTop(),
                     State(w).ListWindowWidth(), State(w).ListWindowHeight());
    if (c.usable) {
      const QRect read(std::atoi(c.left), 80, std::atoi(c.width), std::atoi(c.height));
      // Only the size is compared, because a main window read at left -3000 is moved onto a
      // screen. The list window's numbers are kept as read, position included.
      EXPECT_EQ(w.frameGeometry().size(), read.size());
      EXPECT_EQ(list, read);
    } else {
      // One bad value drops all four: top=80 is fine in itself, yet the default 120 is used.
      EXPECT_EQ(w.frameGeometry(), QRect(50, 120, 600, 400));
      EXPECT_EQ(list, QRect(50, 120, 300, 400));
    }
  }
}

TEST_F(StartUp, OpensTheNotebookOfTheCommandLineWithoutHistory) {
  const std::string body = ToCp932("本文\r\n");
  // The page line gives the ID, the title and the length of the text in bytes, not characters: two
  // characters of two bytes each in CP932, plus CR LF, make 6.
  WriteFile(dir.File("a.qel"), "QEL@010\r\n$Title@5@" + ToCp932("表紙") + "@" +
                                   std::to_string(body.size()) + "\r\n" + body);
  form = std::make_unique<TfrmMain>(NameFromOsPath(dir.File("a.qel")));
  TfrmMain& w = *form;
  EXPECT_EQ(Control<ByteLineEdit>(w, "TitleEdit")->Text(), ToCp932("表紙"));
  EXPECT_EQ(Control<ByteMemo>(w, "MainMemo")->Text(), body);
  EXPECT_EQ(Control<QLabel>(w, "StatusPanels[1]")->text(), QStringLiteral("ID: 5"));
  EXPECT_TRUE(w.windowTitle().contains(QString::fromStdString(dir.File("a.qel"))));
  EXPECT_EQ(State(w).ReturnHistory().Count(), 0);
  EXPECT_FALSE(w.NotebookShown().Modified());
}

TEST_F(StartUp, NotebookThatCannotBeOpenedLeavesTheEmptyOne) {
  prompts.AnswerMessage(IdOk);
  form = std::make_unique<TfrmMain>("/nonexistent/none.qel");
  TfrmMain& w = *form;
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_TRUE(prompts.messages[0].ownerHasIcon);
  // A failed open still leaves one page, so the status panel can show "1 : 1".
  EXPECT_EQ(w.Pages().Count(), 1);
  EXPECT_EQ(Control<QLabel>(w, "StatusPanels[0]")->text(), QStringLiteral("1 : 1"));
  EXPECT_TRUE(w.NotebookShown().Untitled());
  EXPECT_FALSE(w.NotebookShown().Modified());
}

TEST_F(StartUp, NotebookThatStopsLoadingWithAnErrorLeavesTheEmptyOne) {
  // The first line is valid and the length 2 fits the CR LF that follows; only the ID "x" is
  // wrong. Loading therefore begins and fails at the page line, unlike the missing file above.
  WriteFile(dir.File("bad.qel"), "QEL@010\r\n$Title@x@T@2\r\n\r\n");
  prompts.AnswerMessage(IdOk);
  form = std::make_unique<TfrmMain>(NameFromOsPath(dir.File("bad.qel")));
  TfrmMain& w = *form;
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text, ToCp932("'x' は整数ではありません."));
  EXPECT_EQ(prompts.messages[0].icon, MsgIcon::Error);
  EXPECT_EQ(w.Pages().Count(), 1);
  EXPECT_TRUE(w.NotebookShown().Untitled());
  // The name of the failed file must not stick to the empty notebook.
  EXPECT_TRUE(w.NotebookShown().FileName().empty());
}

}  // namespace
}  // namespace qel::test
