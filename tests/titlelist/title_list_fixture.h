#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "main/frm_main.h"
#include "support/notebook_window.h"
#include "titlelist/frm_list.h"

namespace qel::test {

// The main window, and a way to act on the title list window that one of its commands opens
// modally.
class TitleListTest : public NotebookWindowTest {
 protected:
  // Replaces the notebook by pages with these titles (CP932) and the texts "text 1", "text 2"...;
  // the page IDs are 1, 2, ... in this order; the first page is shown, nothing is modified.
  void SetPages(const std::vector<std::string>& titles);

  // Runs act on the title list window as soon as the next command has opened it. The window is
  // closed afterwards when act left it open, so that a failing check never leaves a test hanging.
  static void OnListWindow(std::function<void(TfrmList&)> act);

  // The page IDs in page-list order.
  std::vector<int32_t> PageIDs() const;
  // The rows of the list window as CP932 titles.
  static std::vector<std::string> Rows(const TfrmList& list);
  // The first row showing this title (CP932), or -1.
  static int RowOf(const TfrmList& list, const std::string& title);
};

}  // namespace qel::test
