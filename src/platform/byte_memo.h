#pragma once

#include <QPlainTextEdit>
#include <optional>
#include <string>
#include <vector>

#include "platform/composition_guard.h"

class QMenu;
class QTextBlock;
class QTextDocument;

namespace qel {

// The multi-line text area (`MainMemo`). Its interface speaks CP932 bytes: the whole text with
// CR LF line ends, and selection offsets in bytes (CR LF counts 2, a double-byte character 2).
// A text that is set and left unedited comes back byte for byte: lone CR, lone LF and bytes that
// are no character show as visible placeholders and are written back as they were. Characters
// that CP932 cannot hold are refused when typed, pasted or dropped (beep and a message naming
// the first one).
class ByteMemo : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit ByteMemo(QWidget* parent = nullptr);

  std::string Text() const;
  // Whether the text shown has a line of more than kLongLineBytes: such a line would take the
  // editor minutes to lay out, so it is shown in pieces of kPieceBytes bytes, one below the
  // other, and the text area is read-only. Text, offsets and selections are still those of the
  // bytes; the pieces' ends stand for nothing.
  bool Pieced() const;
  static constexpr std::size_t kLongLineBytes = 20000;
  static constexpr std::size_t kPieceBytes = 4000;

  // Replaces the whole text: caret at the start, nothing selected, scrolled to the top, nothing
  // to undo, modify flag cleared.
  void SetText(const std::string& text);
  // The same for a text the caller knows by key (a page ID). The documents of the last few keyed
  // texts that were replaced without being edited are kept: setting the same key with the same
  // bytes again swaps the kept document back in instead of building it anew, and leaves the text
  // area exactly as SetText would.
  void SetText(const std::string& text, int key);
  // Drops every kept document and keeps none of the text shown (another notebook).
  void ForgetKeptTexts();

  int SelStart() const;
  int SelLength() const;
  // Selects length bytes from start (offsets are clamped to the text and to character starts).
  void SetSelection(int start, int length);
  std::string SelText() const;
  // Puts text in place of the selection, or at the caret when nothing is selected; sets the
  // modify flag; the caret ends after the inserted text.
  void ReplaceSelection(const std::string& text);
  void ScrollCaretIntoView();

  bool Modified() const;
  void SetModified(bool modified);

  bool CanUndo() const;

  bool WordWrap() const;
  // Wrap on: wrapping at the right edge, vertical scroll bar only. Off: no wrapping, both scroll
  // bars. Text and modify flag survive; the undo history does not.
  void SetWordWrap(bool wrap);

  // Whether the right button opens the pop-up menu (the "PopupMenu" setting). When it does not,
  // a right-button press neither opens a menu nor moves the caret or the selection.
  bool AutoPopup() const;
  void SetAutoPopup(bool autoPopup);
  void SetPopupMenu(QMenu* menu);

 signals:
  // A mouse button went down in the text area (`MainMemoMouseDown`).
  void MouseDown(Qt::MouseButton button);
  // The text area shows another document object than before, kept or new: whatever is attached
  // to the document (a highlighter) must move to this one. Not emitted when a text is set into
  // the document already shown.
  void DocumentSwapped(QTextDocument* document);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  QMimeData* createMimeDataFromSelection() const override;
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // Byte offset of a document position, and the position where a byte offset falls.
  int ByteOffset(int position) const;
  int Position(int byteOffset) const;
  // Bytes of a block's text without its line end, cached in the block's user state.
  int BlockBytes(const QTextBlock& block) const;
  void ContentsChange(int position, int charsRemoved, int charsAdded);
  // A document for page text, its line byte counts set, not yet shown.
  QTextDocument* NewDocument(const std::string& text);
  void FillDocument(QTextDocument* document, const std::string& text);
  void FillInPieces(QTextDocument* document, const std::string& text);
  // The text of every block, with U+2029 where a line ends (not where a piece does).
  QString JoinedText() const;
  void ShowDocument(QTextDocument* document);
  void Fill(const std::string& text, std::optional<int> key);
  // Handles a right-button press or double click; true when it was kept from the editor.
  bool SwallowRightButton(QMouseEvent* event);

  CompositionGuard composition_;
  bool autoPopup_ = false;
  QMenu* popupMenu_ = nullptr;
  // The document's own flag goes back to false when an undo returns to the state it was set
  // at; the control's flag stays set after any change.
  bool modified_ = false;
  bool settingText_ = false;

  // The key and bytes of the text shown, and whether its document is still exactly as they
  // filled it; the kept documents, the most recent last, all children of the text area.
  struct KeptDocument {
    int key;
    std::string bytes;
    QTextDocument* document;
  };
  static constexpr std::size_t kKeptDocuments = 4;
  std::optional<int> key_;
  std::string keyBytes_;
  bool pristine_ = false;
  std::vector<KeptDocument> kept_;
  QMetaObject::Connection contentsChange_;
  QMetaObject::Connection modificationChanged_;
};

}  // namespace qel
