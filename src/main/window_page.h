#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "notebook/edited_page.h"

namespace qel {

class ByteLineEdit;
class ByteMemo;

// The page that the main window shows, as its title field and text area hold it.
class WindowPage : public EditedPage {
  Q_OBJECT
 public:
  // index is the window's position of the page shown; show shows another page as the window
  // does.
  WindowPage(ByteLineEdit& title, ByteMemo& memo, const int32_t& index,
             std::function<void(int)> show, QObject* parent);

  int Index() const override { return index_; }
  std::optional<std::string> EditedTitle() const override;
  bool TextEdited() const override;
  std::function<std::string()> TextLater() const override;
  uint64_t Revision() const override { return revision_; }
  int Caret() const override;
  void Show(int index) override;
  void ShowNothing() override;
  void DropEdits() override;
  void PlaceCaret(int offset) override;

 private:
  void Change();

  ByteLineEdit& title_;
  ByteMemo& memo_;
  const int32_t& index_;
  std::function<void(int)> show_;
  uint64_t revision_ = 0;
};

}  // namespace qel
