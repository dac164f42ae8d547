#include <QAction>
#include <optional>
#include <vector>

#include "main/frm_main.h"
#include "main/japanese_font.h"
#include "notebook/notebook.h"
#include "platform/byte_line_edit.h"
#include "platform/byte_memo.h"
#include "platform/qt_text.h"

// Every edit command acts on the text area, whichever control has the focus: the title field
// keeps only its own editing keys.
namespace qel {

// The modify flag is set, so that the page is written back when it is left.
void TfrmMain::InsertAtCaret(const std::string& text) { MainMemo->ReplaceSelection(text); }

void TfrmMain::SelectText(int offset, int length) {
  MainMemo->SetSelection(offset, length);
  MainMemo->ScrollCaretIntoView();
}

// The field counts UTF-16 units; a CP932 character is one of them, or two for a pair.
void TfrmMain::SelectTitle(int offset, int length) {
  const std::string title = TitleEdit->Text();
  const auto start = static_cast<std::size_t>(offset);
  TitleEdit->setSelection(static_cast<int>(ToQString(title.substr(0, start)).size()),
                          static_cast<int>(ToQString(title.substr(start, length)).size()));
}

QFont TfrmMain::EditorFont() const { return editorFont_; }

void TfrmMain::SetEditorFont(const QFont& font) {
  editorFont_ = font;
  TitleEdit->setFont(FontToDraw(font));
  ShowMemoFont();
  FormResize();
}

void TfrmMain::mnuUndoClick() { UndoStep(false); }

void TfrmMain::mnuRedoClick() { UndoStep(true); }

// The history is the notebook's: the step may change another page than the one shown, which is
// then shown. The page shown is written back first; an edit of its title becomes a step of its
// own, the latest, while its text was recorded as it was typed.
void TfrmMain::UndoStep(bool redo) {
  StorePage();
  const std::optional<Notebook::EditPlace> place = redo ? notebook_->Redo() : notebook_->Undo();
  if (place) {
    // A change of the text shown alone is made on it in place: the view stays where it is.
    const bool inPlace = place->index == CurrentIndex && !place->textSplices.empty() &&
                         MainMemo->ApplySplices(place->textSplices);
    if (!inPlace) {
      ShowPage(place->index, place->index != CurrentIndex);
      const int end = static_cast<int>(place->offset + place->length);
      if (place->part == Notebook::EditPlace::Part::Text) {
        SelectText(end, 0);
      } else if (place->part == Notebook::EditPlace::Part::Title) {
        SelectTitle(end, 0);
      }
    }
  }
  ShowModifiedMark();
  ShowUndoState();
}

void TfrmMain::MemoEdited(const std::vector<Splice>& splices, EditKind kind) {
  if (TitleEdit->Modified()) {
    notebook_->SetTitle(CurrentIndex, TitleEdit->Text());
    TitleEdit->SetModified(false);
  }
  notebook_->RecordTyping(CurrentIndex, splices, kind);
  ShowUndoState();
}

// A title edited and not yet written back is a change to undo, and its write-back will leave
// nothing to redo.
void TfrmMain::ShowUndoState() {
  if (!notebook_ || notebook_->Count() == 0) return;
  const bool title = TitleEdit->Modified();
  const bool undo = title || notebook_->CanUndo();
  const bool redo = !title && notebook_->CanRedo();
  for (QAction* item : {mnuUndo, Undo1}) item->setEnabled(undo);
  for (QAction* item : {mnuRedo, Redo1}) item->setEnabled(redo);
}

void TfrmMain::mnuCopyClick() { MainMemo->copy(); }

void TfrmMain::mnuCutClick() { MainMemo->cut(); }

// paste() goes through ByteMemo::insertFromMimeData, which refuses what CP932 cannot hold.
void TfrmMain::mnuPasteClick() { MainMemo->paste(); }

void TfrmMain::mnuSelectAllClick() { MainMemo->selectAll(); }

void TfrmMain::mnuEditClick() { ShowUndoState(); }

// A checkable action has already flipped its own check mark when triggered fires, so the text
// area's state decides; check mark and wrapping always agree afterwards.
void TfrmMain::mnuWordWrapClick() {
  const bool wrap = !MainMemo->WordWrap();
  mnuWordWrap->setChecked(wrap);
  MainMemo->SetWordWrap(wrap);
}

}  // namespace qel
