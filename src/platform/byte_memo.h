#pragma once

#include <QPlainTextEdit>
#include <QTextOption>
#include <QThreadPool>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/composition_guard.h"
#include "text/splice.h"

class QMenu;
class QTextBlock;
class QTextDocument;

namespace qel {

class LargeTextView;

// The multi-line text area (`MainMemo`). Its interface speaks CP932 bytes: the whole text with
// CR LF line ends, and selection offsets in bytes (CR LF counts 2, a double-byte character 2).
// A text that is set and left unedited comes back byte for byte: lone CR, lone LF and bytes that
// are no character show as visible placeholders and are written back as they were. Characters
// that CP932 cannot hold are refused when typed, pasted or dropped (beep and a message naming
// the first one). The text area keeps no undo history of its own: it reports every edit as byte
// splices (Edited) for the program's history, which gives them back through ApplySplices.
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
  // Whether the text shown is larger than the editor copes with (more than the limits' bytes or
  // lines): the editor takes about 300 bytes of memory for each line and seconds to fill. Such a
  // text is shown read-only by a view over its bytes that draws only the rows on screen (a line
  // longer than kLongLineBytes in pieces as above); everything of the interface below still
  // works on it, and nothing changes it. Such texts are neither kept nor built ahead.
  bool Large() const;
  // The bytes of a large text shown, without the copy that Text() makes (empty otherwise).
  const std::string& LargeText() const;
  static constexpr std::size_t kLargeBytes = 16 << 20;
  static constexpr std::size_t kLargeLines = 200000;
  // Other limits, for the texts set from now on (tests, and measuring the editor itself).
  void SetLargeLimits(std::size_t bytes, std::size_t lines);
  // The view that shows a large text (hidden otherwise), and the widget the text is drawn on.
  LargeTextView* LargeView() const;
  QWidget* TextSurface() const;

  // Replaces the whole text: caret at the start, nothing selected, scrolled to the top, modify
  // flag cleared. Not an edit: Edited is not emitted.
  void SetText(const std::string& text);
  // The same for a text the caller knows by key (a page ID). The documents of the last few keyed
  // texts that were replaced without being edited are kept: setting the same key with the same
  // bytes again swaps the kept document back in instead of building it anew, and leaves the text
  // area exactly as SetText would.
  void SetText(const std::string& text, int key);
  // Drops every kept document and keeps none of the text shown (another notebook).
  void ForgetKeptTexts();
  // Texts the caller expects to set next by key, the likeliest first. Their documents are built
  // ahead, off the event loop, as far as kAheadBudget allows; SetText of such a key and its
  // bytes then swaps the document in as it does a kept one. Texts asked for before and not now
  // are dropped; texts in pieces are not built ahead.
  struct KeyedText {
    int key;
    const std::string* bytes;  // read during the call only
  };
  void PrepareTexts(const std::vector<KeyedText>& texts);
  // Whether the document of the key is built ahead and ready to be swapped in.
  bool Prepared(int key) const;
  // Memory for documents built ahead: a document takes about three times its bytes, and some
  // hundreds of bytes a line for the line and its layout.
  static constexpr std::size_t kAheadBudget = 64 << 20;
  static constexpr std::size_t kLineMemory = 520;
  ~ByteMemo() override;

  int SelStart() const;
  int SelLength() const;
  // Selects length bytes from start (offsets are clamped to the text and to character starts).
  void SetSelection(int start, int length);
  std::string SelText() const;
  // Puts text in place of the selection, or at the caret when nothing is selected; sets the
  // modify flag; the caret ends after the inserted text.
  void ReplaceSelection(const std::string& text);
  // Changes the text as the program does (undo, redo): each splice in turn, its offset in the
  // bytes as the ones before left them. Edited is not emitted; the modify flag is set; the caret
  // ends after the last splice's inserted bytes with nothing selected, scrolled into view.
  // Returns false and changes nothing when a splice does not fit the text, or when the text is
  // shown in pieces (read-only).
  bool ApplySplices(const std::vector<Splice>& splices);
  void ScrollCaretIntoView();
  // The editor's cut, as one edit.
  void cut();
  void copy();
  void selectAll();

  bool Modified() const;
  void SetModified(bool modified);

  bool WordWrap() const;
  // Wrap on: wrapping at the right edge, vertical scroll bar only. Off: no wrapping, both scroll
  // bars. Text and modify flag survive.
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
  // The user changed the text (a key, an input method's commit, a paste, a cut, a drop), or the
  // program did through ReplaceSelection: emitted once for each such action, after it. Applied in
  // order to the bytes before, the splices give Text(); each offset is in the bytes as the
  // splices before it left them. Never emitted for SetText, a change of layout or highlighting,
  // or ApplySplices.
  void Edited(const std::vector<qel::Splice>& splices, qel::EditKind kind);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  QMimeData* createMimeDataFromSelection() const override;
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;
  void dropEvent(QDropEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  bool IsLarge(const std::string& text) const;
  void ShowLarge(const std::string& text);
  void LeaveLarge();
  // Byte offset of a document position, and the position where a byte offset falls.
  int ByteOffset(int position) const;
  int Position(int byteOffset) const;
  // Bytes of a block's text without its line end, cached in the block's user state.
  int BlockBytes(const QTextBlock& block) const;
  // Bytes of the text before a block.
  int BytesBefore(const QTextBlock& target) const;
  // The document's text from position, U+2029 where a line ends.
  QString DocumentText(int position, int units) const;
  // Whether the document from position shows exactly the bytes it showed before: a change that
  // only formats (highlighting, an input method's preedit) reports its range as replaced.
  bool ShowsBytesAsBefore(int position, int units) const;
  void ContentsChange(int position, int charsRemoved, int charsAdded);
  // The byte counts from first to last are to be counted again.
  void Recount(QTextBlock first, const QTextBlock& last);
  // Whether the whole lines from position from to to show their bytes as a fill would; shows
  // them so, keeping the caret and the selection.
  bool ShowsBytesFresh(int from, int to) const;
  void ShowBytesFresh(int from, int to);
  // Runs a user's action on the text; the changes it made are then reported once, of the kind
  // guessed unless they belie it.
  template <typename Action>
  void AsEdit(EditKind guess, Action&& action);
  void ReportEdits(EditKind guess);
  void KeyPress(QKeyEvent* event);
  void InputMethod(QInputMethodEvent* event);
  void InsertMime(const QMimeData* source);
  // A document for page text, its line byte counts set, not yet shown.
  QTextDocument* NewDocument(const std::string& text);
  QTextOption ShownTextOption() const;
  // Also on a worker thread, for a document that no widget shows.
  static void FillDocument(QTextDocument* document, const std::string& text);
  static void FillInPieces(QTextDocument* document, const std::string& text);
  // Starts building the texts asked for that are neither built nor being built.
  void BuildAhead();
  // A document built ahead has come back from the worker (none when its text was no longer
  // wanted when the worker came to it).
  void Adopt(int key, const std::shared_ptr<std::string>& bytes, QTextDocument* document);
  // The text of every block, with U+2029 where a line ends (not where a piece does).
  QString JoinedText() const;
  void ShowDocument(QTextDocument* document);
  void Fill(const std::string& text, std::optional<int> key);
  // A document no longer shown or kept, and the bytes it showed, go once the switch is painted.
  void DeleteAfterPaint(QTextDocument* document, std::string bytes);
  // Handles a right-button press or double click; true when it was kept from the editor.
  bool SwallowRightButton(QMouseEvent* event);

  CompositionGuard composition_;
  LargeTextView* large_ = nullptr;
  bool isLarge_ = false;
  std::size_t largeBytes_ = kLargeBytes;
  std::size_t largeLines_ = kLargeLines;
  bool autoPopup_ = false;
  QMenu* popupMenu_ = nullptr;
  bool modified_ = false;
  bool settingText_ = false;

  // The bytes the document shows, kept up to date change by change: the document no longer
  // holds what a change removed when it reports it. Should a change defeat the bytes (text that
  // CP932 cannot hold), the edit is taken against Text() when it ends.
  std::string shown_;
  bool shownLost_ = false;
  // The edits of the action under way, not yet reported.
  std::vector<Splice> pending_;
  int editDepth_ = 0;
  bool applying_ = false;
  bool normalizing_ = false;
  // Lines an edit left showing their bytes otherwise than a fill, to be shown afresh when it ends.
  int unfreshFrom_ = -1;
  int unfreshTo_ = 0;
  // The block whose byte offset was asked for last: lookups and edits stay around the caret, and
  // the walk to the next one starts there. Valid until a change before that block.
  struct BlockAnchor {
    int block = 0;
    int bytes = 0;
  };
  mutable BlockAnchor anchor_;

  // The key of the text shown, and whether its document is still exactly as its bytes filled
  // it; the kept documents, the most recent last, all children of the text area.
  struct KeptDocument {
    int key;
    std::string bytes;
    QTextDocument* document;
  };
  static constexpr std::size_t kKeptDocuments = 4;
  std::optional<int> key_;
  bool pristine_ = false;
  std::vector<KeptDocument> kept_;
  // Asked for ahead, within the budget; built and ready; keys being built. The worker gives up on
  // texts of an earlier request. The bytes are only read while shared: the text shown takes them
  // over once no one else holds them.
  struct AheadText {
    int key;
    std::shared_ptr<std::string> bytes;
  };
  std::vector<AheadText> wanted_;
  struct AheadDocument {
    int key;
    std::shared_ptr<std::string> bytes;
    QTextDocument* document;
  };
  std::vector<AheadDocument> ahead_;
  std::vector<int> building_;
  std::shared_ptr<std::atomic<int>> request_ = std::make_shared<std::atomic<int>>(0);
  QThreadPool pool_;
  QMetaObject::Connection contentsChange_;
};

}  // namespace qel
