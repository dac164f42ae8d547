#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace qel {

// The page being edited, as the controls that show it hold it: edits of its title and text not
// yet written back into the notebook, and the caret. What follows a notebook for the user (the
// recovery journal, the file watch) sees the unsaved state through the notebook and this.
class EditedPage : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  // The position of the page in the notebook.
  virtual int Index() const = 0;
  // The title, when it holds edits not yet written back.
  virtual std::optional<std::string> EditedTitle() const = 0;
  // Whether the text holds edits not yet written back.
  virtual bool TextEdited() const = 0;
  // Gives the text as it stands now in bytes when called, on any thread: taking the text is
  // quick, its conversion to bytes takes a while on a large page.
  virtual std::function<std::string()> TextLater() const = 0;
  // Grows with every change of the title or the text.
  virtual uint64_t Revision() const = 0;
  // The caret, in bytes of the text.
  virtual int Caret() const = 0;

  // Shows the page at index of the notebook, caret at the start; the edits of the page left are
  // written back first, as on any move to another page.
  virtual void Show(int index) = 0;
  // Empties what shows the page, unless it holds edits, while the notebook's pages are about to
  // be replaced: a huge page is then not held by the display beside its new text. Show brings
  // a page back.
  virtual void ShowNothing() = 0;
  // Forgets the edits not written back: the notebook changed under them.
  virtual void DropEdits() = 0;
  // Puts the caret at offset, bytes of the text.
  virtual void PlaceCaret(int offset) = 0;

  bool Modified() const { return TextEdited() || EditedTitle().has_value(); }

 signals:
  // The title or the text changed, by an edit or by showing another page.
  void Changed();
};

}  // namespace qel
