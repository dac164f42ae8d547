#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "main/frm_main.h"
#include "model/card_list.h"
#include "navigation/history_list.h"
#include "platform/byte_line_edit.h"
#include "platform/byte_memo.h"
#include "platform/qt_text.h"
#include "support/scripted_prompts.h"
#include "support/temp_dir.h"
#include "text/os_path.h"

namespace qel::test {

struct PageSpec {
  int32_t id;
  std::string title;  // CP932
  std::string text;   // CP932, CR LF line ends
};

// A notebook file as the writer lays it out.
inline std::string NotebookBytes(const std::vector<PageSpec>& pages) {
  std::string bytes = "QEL@010\r\n";
  for (const PageSpec& page : pages) {
    bytes += "$Title@" + std::to_string(page.id) + "@" + page.title + "@" +
             std::to_string(page.text.size()) + "\r\n" + page.text;
  }
  return bytes;
}

// The real main window, shown and active on the offscreen platform, every prompt scripted, and a
// temporary folder for notebooks (its path is ASCII, so CP932 names of ASCII files equal their
// OS paths).
class NotebookWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<TfrmMain>();
    form->show();
    form->activateWindow();
    QApplication::processEvents();
  }
  void TearDown() override { form.reset(); }

  // Writes a notebook into the temporary folder; returns its CP932 name.
  std::string WriteNotebook(const std::string& cp932Name, const std::vector<PageSpec>& pages) {
    const std::string name = dir.path() + "/" + cp932Name;
    WriteFile(OsPath(name), NotebookBytes(pages));
    return name;
  }

  void Open(const std::string& name) {
    ASSERT_TRUE(form->OpenFile(name));
    ASSERT_TRUE(form->ShowPage(0, false));
  }

  // An edit of the text area as the user makes it: it sets the modify flag.
  void Type(const std::string& cp932) { form->MainMemo->ReplaceSelection(cp932); }

  std::string Caption() const { return FromQString(form->windowTitle()); }
  int32_t ShownID() const { return form->CardList->Items(form->CurrentIndex).ID; }
  int HistoryCount() const { return form->ReturnHistory->Count(); }

  ScriptedPrompts prompts;
  TempDir dir;
  std::unique_ptr<TfrmMain> form;
};

}  // namespace qel::test
