#pragma once

#include <QLineEdit>
#include <string>

#include "platform/composition_guard.h"

namespace qel {

// The one-line title field (`TitleEdit`) with the byte interface of ByteMemo. A typed or pasted
// "@" becomes the full-width "＠" at once, because a notebook title cannot hold "@"; a pasted
// text goes in up to its first line break. Characters that CP932 cannot hold are refused like in
// ByteMemo.
class ByteLineEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit ByteLineEdit(QWidget* parent = nullptr);

  std::string Text() const;
  // Replaces the text and clears the modify flag.
  void SetText(const std::string& text);

  bool Modified() const;
  void SetModified(bool modified);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  // Every other way in (paste, drop, the context menu): checks what the edit inserted.
  void TextEdited();

  CompositionGuard composition_;
  QString accepted_;  // the text before the edit that is being checked
  bool fixing_ = false;
  // The flag as the last accepted edit or the program left it; Qt's own is already set when an
  // edit that is then refused gets checked.
  bool modified_ = false;
};

}  // namespace qel
