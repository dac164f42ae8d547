#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "notebook/edited_page.h"
#include "notebook/notebook.h"

namespace qel::test {

// The page being edited, without controls: edits are set by the test, Show takes the page from
// the notebook as a window would.
class FakePage : public EditedPage {
 public:
  explicit FakePage(Notebook& notebook) : notebook_(notebook) {}

  // Types into the text: edited, not yet in the notebook.
  void Type(const std::string& text) {
    text_ = text + text_;
    textEdited_ = true;
    Change();
  }
  void EditTitle(const std::string& title) {
    title_ = title;
    Change();
  }
  const std::string& Text() const { return text_; }
  int shows = 0;  // how often a page was shown

  int Index() const override { return index_; }
  std::optional<std::string> EditedTitle() const override { return title_; }
  bool TextEdited() const override { return textEdited_; }
  std::function<std::string()> TextLater() const override {
    return [text = text_] { return text; };
  }
  uint64_t Revision() const override { return revision_; }
  int Caret() const override { return caret_; }
  void Show(int index) override {
    if (textEdited_) notebook_.SetText(index_, text_);
    if (title_) notebook_.SetTitle(index_, *title_);
    index_ = index;
    text_ = notebook_.Page(index).Text;
    DropEdits();
    caret_ = 0;
    ++shows;
    Change();
  }
  void ShowNothing() override {
    if (!textEdited_) text_.clear();
  }
  void DropEdits() override {
    textEdited_ = false;
    title_.reset();
  }
  void PlaceCaret(int offset) override { caret_ = offset; }

 private:
  void Change() {
    ++revision_;
    emit Changed();
  }

  Notebook& notebook_;
  int index_ = 0;
  std::string text_;
  bool textEdited_ = false;
  std::optional<std::string> title_;
  int caret_ = 0;
  uint64_t revision_ = 0;
};

}  // namespace qel::test
