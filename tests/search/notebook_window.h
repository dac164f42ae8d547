#pragma once

#include <memory>
#include <string>
#include <vector>

#include "main/frm_main.h"
#include "model/card_list.h"
#include "platform/byte_memo.h"
#include "support/scripted_prompts.h"

namespace qel::test {

// A shown main window whose notebook (never saved) holds the given page texts (CP932), with
// the page at index current displayed.
class NotebookWindow {
 public:
  explicit NotebookWindow(const std::vector<std::string>& texts, int current = 0)
      : window(std::make_unique<TfrmMain>()) {
    CardList& pages = *window->CardList;
    pages.Items(0).Text = texts.at(0);
    for (size_t i = 1; i < texts.size(); ++i) {
      pages.InsertCard(static_cast<int>(i));
      pages.Items(static_cast<int>(i)).Text = texts[i];
    }
    window->CurrentIndex = current;
    window->DisplayPage();
    window->show();
  }

  TfrmMain* operator->() const { return window.get(); }
  ByteMemo& memo() const { return *window->MainMemo; }
  std::string PageText(int index) const { return window->CardList->Items(index).Text; }

  std::unique_ptr<TfrmMain> window;
};

}  // namespace qel::test
