#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "main/frm_main.h"
#include "model/card_list.h"
#include "model/history_list.h"
#include "platform/byte_line_edit.h"
#include "platform/byte_memo.h"
#include "platform/ini_file.h"
#include "platform/qt_text.h"
#include "support/control.h"
#include "support/main_window_state.h"
#include "support/notebook_bytes.h"
#include "support/scripted_prompts.h"
#include "support/temp_dir.h"
#include "text/codec.h"
#include "text/os_path.h"

namespace qel::test {

// The real main window, shown and active on the offscreen platform, every prompt scripted, over
// the run's isolated settings folder, which every test starts without, and a temporary folder for
// notebooks (its path is ASCII, so CP932 names of ASCII files equal their OS paths).
class MainWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::remove_all(std::filesystem::path(SettingsPath()).parent_path());
  }
  void TearDown() override { form.reset(); }

  // Creates and shows the window on first use; a test that needs a settings file or a
  // command-line notebook writes it or creates form itself first.
  TfrmMain& Window() {
    if (!form) {
      form = std::make_unique<TfrmMain>();
      form->show();
      form->activateWindow();
      // Active, not only exposed: an activation still pending would later take the focus from a
      // dialog that a test opens.
      EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
      WaitUntilPlaced(*form);
    }
    return *form;
  }

  // A window manager frames a window some time after it is shown and the window then settles
  // its bounds: tests look at it after that. Offscreen the frame is there from the start.
  static void WaitUntilPlaced(QWidget& window) {
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) return;
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.frameGeometry() != window.geometry(); }))
        << "the window manager framed no window";
    for (int i = 0; i < 20; ++i) {
      const QRect before = window.frameGeometry();
      QTest::qWait(25);
      if (window.frameGeometry() == before) break;
    }
  }

  // The settings file, written and read as UTF-8 text (stored as CP932).
  static std::string SettingsPath() { return SettingsFilePath(); }
  static void WriteSettings(const std::string& utf8) {
    std::filesystem::create_directories(std::filesystem::path(SettingsPath()).parent_path());
    WriteFile(SettingsPath(), ToCp932(utf8));
  }
  // Without line ends and empty lines.
  static std::vector<std::string> SettingsLines() {
    const std::string text = DecodeCp932(ReadFile(SettingsPath()));
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty()) lines.push_back(line);
      start = end + 1;
    }
    return lines;
  }

  // Replaces the notebook by pages with these titles and texts (CP932; a missing text is ""), with
  // the IDs 1, 2, ... in this order, and shows page current; nothing is modified.
  TfrmMain& SetPages(const std::vector<std::string>& cp932Titles,
                     const std::vector<std::string>& cp932Texts = {}, int current = 0) {
    TfrmMain& w = Window();
    qel::Notebook& notebook = State(w).Notebook();
    notebook.New();
    const int count = static_cast<int>(std::max(cp932Titles.size(), cp932Texts.size()));
    for (int i = 0; i < count; ++i) {
      if (i > 0) notebook.InsertPage(i);
      if (i < static_cast<int>(cp932Titles.size())) notebook.SetTitle(i, cp932Titles[i]);
      if (i < static_cast<int>(cp932Texts.size())) notebook.SetText(i, cp932Texts[i]);
    }
    State(w).CurrentIndex() = 0;
    EXPECT_TRUE(w.ShowPage(current, false));
    State(w).Notebook().SetModified(false);
    return w;
  }
  // Untitled pages with these texts.
  TfrmMain& ShowPages(const std::vector<std::string>& cp932Texts, int current = 0) {
    return SetPages({}, cp932Texts, current);
  }
  // A fresh window, for a test that runs several cases each on a window of its own.
  TfrmMain& NewWindow() {
    form.reset();
    return Window();
  }

  // Writes a notebook into the temporary folder; returns its CP932 name.
  std::string WriteNotebook(const std::string& cp932Name, const std::vector<PageSpec>& pages) {
    const std::string name = dir.path() + "/" + cp932Name;
    WriteFile(OsPath(name), NotebookBytes(pages));
    return name;
  }

  void Open(const std::string& name) {
    ASSERT_TRUE(Window().OpenFile(name));
    ASSERT_TRUE(form->ShowPage(0, false));
  }

  // An edit of the text area as the user makes it: it sets the modify flag.
  void Type(const std::string& cp932) {
    Control<ByteMemo>(Window(), "MainMemo")->ReplaceSelection(cp932);
  }

  // The caption as the desktop shows it, the unsaved mark included.
  std::string Caption() const { return FromQString(form->windowHandle()->title()); }
  int32_t ShownID() const { return State(*form).CardList().Items(State(*form).CurrentIndex()).ID; }
  int HistoryCount() const { return State(*form).ReturnHistory().Count(); }

  ScriptedPrompts prompts;
  TempDir dir;
  std::unique_ptr<TfrmMain> form;
};

// The window is there from the start, for tests that only drive it.
class NotebookWindowTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    Window();
  }
};

}  // namespace qel::test
