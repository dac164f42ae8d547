/*
 * Gives main window tests a clean settings folder, a window built on demand and a notebook filled
 * with pages. SetUp builds no window, so a test can call WriteSettings before its first Window or
 * SetPages call.
 */
#include "main_window_fixture.h"

#include <QTest>
#include <filesystem>

#include "model/card_list.h"
#include "platform/ini_file.h"
#include "support/temp_dir.h"
#include "text/codec.h"
#include "text/os_path.h"

namespace qel::test {

void MainWindowTest::SetUp() {
  std::filesystem::remove_all(std::filesystem::path(SettingsPath()).parent_path());
}

void MainWindowTest::TearDown() { window_.reset(); }

TfrmMain& MainWindowTest::Window() {
  if (!window_) {
    window_ = std::make_unique<TfrmMain>();
    window_->show();
    // ASSERT_TRUE needs a void function, so a failure here is recorded and the window still
    // returned.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  }
  return *window_;
}

std::string MainWindowTest::SettingsPath() { return OsPath(SettingsFileName()); }

void MainWindowTest::WriteSettings(const std::string& utf8) {
  std::filesystem::create_directories(std::filesystem::path(SettingsPath()).parent_path());
  WriteFile(SettingsPath(), ToCp932(utf8));
}

std::vector<std::string> MainWindowTest::SettingsLines() {
  const std::string text = DecodeCp932(ReadFile(SettingsPath()));
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // A last line without a line feed ends at the text's end: for "a\r\nb", start goes 0, 3, 5 and
    // the loop stops.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

void MainWindowTest::SetPages(const std::vector<std::string>& cp932Titles) {
  TfrmMain& w = Window();
  w.CardList->Clear();
  for (size_t i = 0; i < cp932Titles.size(); ++i) {
    const int index = w.CardList->InsertCard(static_cast<int>(i));
    w.CardList->Items(index).Title = cp932Titles[i];
  }
  // The index left from the old pages may lie past the new list, so it is reset before ShowPage.
  w.CurrentIndex = 0;
  ASSERT_TRUE(w.ShowPage(0, false));
  w.NotebookModified = false;
}

}  // namespace qel::test
