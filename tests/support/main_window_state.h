#pragma once

#include <QAction>
#include <cstdint>
#include <string>
#include <vector>

#include "main/frm_main.h"
#include "model/card_list.h"
#include "model/history_list.h"
#include "notebook/background_load.h"

namespace qel::test {

// The main window's state that no control shows: tests set up notebooks and check what the
// commands did to the page list, the histories and the remembered settings through it.
class MainWindowState {
 public:
  explicit MainWindowState(TfrmMain& window) : window_(window) {}

  int32_t& CurrentIndex() const { return window_.CurrentIndex; }
  bool& FileType() const { return window_.FileType; }
  HistoryList& ReturnHistory() const { return *window_.ReturnHistory; }
  HistoryList& BookmarkList() const { return *window_.BookmarkList; }
  // The bookmark items below N4, in the order added.
  std::vector<QAction*>& MarkItems() const { return window_.MarkItems; }
  int32_t& ListWindowLeft() const { return window_.ListWindowLeft; }
  int32_t& ListWindowTop() const { return window_.ListWindowTop; }
  int32_t& ListWindowWidth() const { return window_.ListWindowWidth; }
  int32_t& ListWindowHeight() const { return window_.ListWindowHeight; }
  BackgroundLoad& Loader() const { return *window_.background_; }
  // The size of a first part (and of a first page on the command line) read while the window
  // stays painted, for the windows made from now on.
  static void SetWaitFrom(int64_t bytes) { TfrmMain::waitFromBytes_ = bytes; }
  static int64_t WaitFrom() { return TfrmMain::kWaitFromBytes; }

 private:
  TfrmMain& window_;
};

inline MainWindowState State(TfrmMain& window) { return MainWindowState(window); }

}  // namespace qel::test
