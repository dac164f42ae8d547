#include "platform/byte_memo.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <algorithm>
#include <climits>
#include <vector>

#include "platform/input_refusal.h"
#include "platform/memo_text.h"
#include "platform/palette_follow.h"
#include "text/errors.h"
#include "text/mbstring.h"

namespace qel {

namespace {

// Cut and copy carry the page's own bytes beside the text, so that text holding bytes that are no
// character, or a lone CR or LF, pastes back into a text area as exactly those bytes.
const char* const kPageBytesFormat = "application/x-qel-page-bytes";

}  // namespace

ByteMemo::ByteMemo(QWidget* parent) : QPlainTextEdit(parent) {
  setTabChangesFocus(false);
  SetWordWrap(false);
  KeepSelectionShown(*this);
  // The editor's own document belongs to it and would go with the first swap.
  ShowDocument(NewDocument(std::string()));
}

QTextDocument* ByteMemo::NewDocument(const std::string& text) {
  auto* document = new QTextDocument(this);
  document->setDocumentLayout(new QPlainTextDocumentLayout(document));
  document->setDefaultFont(font());
  FillDocument(document, text);
  return document;
}

namespace {

// In a block's user state beside its byte length: the block is a piece of a long line that goes
// on in the next block, with no CR LF between them.
constexpr int kContinues = 1 << 30;
const char* const kPiecedProperty = "qelPieced";

bool HasLongLine(const std::string& text) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find("\r\n", start);
    if ((end == std::string::npos ? text.size() : end) - start > ByteMemo::kLongLineBytes) {
      return true;
    }
    if (end == std::string::npos) return false;
    start = end + 2;
  }
}

// Bytes of CR LF after the block: none after a piece that goes on, or after the last line.
int LineEndBytes(const QTextBlock& block) {
  return block.userState() >= 0 && (block.userState() & kContinues) != 0 ? 0 : 2;
}

}  // namespace

void ByteMemo::FillDocument(QTextDocument* document, const std::string& text) {
  document->setProperty(kPiecedProperty, false);
  if (HasLongLine(text)) {
    FillInPieces(document, text);
    return;
  }
  // The document's own fill: the editor's setPlainText then gives every character its format
  // once more, a second pass over the whole page.
  document->setPlainText(PageToDisplay(text));
  // Every block is one line of the bytes: its byte length is known without counting.
  std::size_t start = 0;
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    block.setUserState(static_cast<int>(end - start));
    start = end + 2;
  }
}

void ByteMemo::FillInPieces(QTextDocument* document, const std::string& text) {
  document->setProperty(kPiecedProperty, true);
  // Built a batch at a time, so that the page's display text and the document's copy of it
  // never stand side by side in memory.
  constexpr qsizetype kBatchUnits = 1 << 20;
  document->setUndoRedoEnabled(false);
  document->clear();
  QTextCursor cursor(document);
  QString batch;
  std::vector<int> states;
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  for (const char* p = begin; p < end || p == begin;) {
    // A piece ends at the end of its line, or at the character start that the limit falls on:
    // a character never spans two pieces, and the decoding of the piece is the line's own there.
    const char* lineEnd = p;
    while (lineEnd < end && !(lineEnd[0] == '\r' && lineEnd + 1 < end && lineEnd[1] == '\n')) {
      if (static_cast<std::size_t>(lineEnd - p) >= kPieceBytes) break;
      // A lead byte before CR LF stands alone: the CR LF ends the line.
      lineEnd += IsDoubleByteChar(lineEnd) && lineEnd + 1 < end && lineEnd[1] != '\r' ? 2 : 1;
    }
    const bool goesOn =
        lineEnd < end && !(lineEnd[0] == '\r' && lineEnd + 1 < end && lineEnd[1] == '\n');
    if (!states.empty()) batch += QChar('\n');
    batch += PageToDisplay(std::string(p, lineEnd));
    states.push_back(static_cast<int>(lineEnd - p) | (goesOn ? kContinues : 0));
    p = goesOn ? lineEnd : lineEnd + 2;
    const bool done = !goesOn && lineEnd >= end;
    if (batch.size() >= kBatchUnits || done || p >= end) {
      cursor.insertText(batch);
      batch.clear();
    }
    if (done) break;
    if (p == end) {
      // The text ends with CR LF: an empty last line.
      cursor.insertText(QStringLiteral("\n"));
      states.push_back(0);
      break;
    }
  }
  document->setUndoRedoEnabled(true);
  std::size_t index = 0;
  for (QTextBlock block = document->begin(); block.isValid() && index < states.size();
       block = block.next()) {
    block.setUserState(states[index++]);
  }
}

bool ByteMemo::Pieced() const { return document()->property(kPiecedProperty).toBool(); }

QString ByteMemo::JoinedText() const {
  QString text;
  for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
    text += block.text();
    if (block.next().isValid() && LineEndBytes(block) == 2) text += QChar(0x2029);
  }
  return text;
}

void ByteMemo::ShowDocument(QTextDocument* document) {
  disconnect(contentsChange_);
  disconnect(modificationChanged_);
  // Kept while another font was set; the editor gives only the document shown its font.
  if (document->defaultFont() != font()) document->setDefaultFont(font());
  document->documentLayout()->setPaintDevice(viewport());
  setDocument(document);
  contentsChange_ =
      connect(document, &QTextDocument::contentsChange, this, &ByteMemo::ContentsChange);
  // The document's flag turns true on every edit, undo and redo, and not on a change of layout
  // or of the input method's preedit, which contentsChange also reports.
  modificationChanged_ =
      connect(document, &QTextDocument::modificationChanged, this, [this](bool changed) {
        if (changed && !settingText_) {
          modified_ = true;
          pristine_ = false;
        }
      });
  emit DocumentSwapped(document);
}

void ByteMemo::ContentsChange(int position, int, int charsAdded) {
  if (settingText_) return;
  QTextBlock block = document()->findBlock(position);
  const QTextBlock last = document()->findBlock(position + charsAdded);
  while (block.isValid()) {
    block.setUserState(-1);
    if (block == last) break;
    block = block.next();
  }
}

int ByteMemo::BlockBytes(const QTextBlock& block) const {
  int bytes = block.userState();
  if (bytes >= 0) return bytes & ~kContinues;
  const QString text = block.text();
  bytes = LineBytes(text, text.size());
  QTextBlock(block).setUserState(bytes);
  return bytes;
}

int ByteMemo::ByteOffset(int position) const {
  const QTextBlock target = document()->findBlock(position);
  int bytes = 0;
  for (QTextBlock block = document()->begin(); block.isValid() && block != target;
       block = block.next()) {
    bytes += BlockBytes(block) + LineEndBytes(block);
  }
  if (!target.isValid()) return bytes;
  return bytes + LineBytes(target.text(), position - target.position());
}

int ByteMemo::Position(int byteOffset) const {
  int bytes = 0;
  QTextBlock block = document()->begin();
  for (;;) {
    const int length = BlockBytes(block);
    const QTextBlock next = block.next();
    const int lineEnd = LineEndBytes(block);
    // An offset inside the CR LF, or past the end, stays at the end of the line.
    if (byteOffset < bytes + length + lineEnd || !next.isValid()) {
      if (byteOffset >= bytes + length) return block.position() + block.length() - 1;
      return block.position() +
             static_cast<int>(LineUnitsForBytes(block.text(), byteOffset - bytes));
    }
    bytes += length + lineEnd;
    block = next;
  }
}

std::string ByteMemo::Text() const {
  return DisplayToPage(Pieced() ? JoinedText() : document()->toRawText());
}

void ByteMemo::SetText(const std::string& text) { Fill(text, std::nullopt); }

void ByteMemo::SetText(const std::string& text, int key) { Fill(text, key); }

void ByteMemo::ForgetKeptTexts() {
  for (const KeptDocument& kept : kept_) delete kept.document;
  kept_.clear();
  key_.reset();
  keyBytes_.clear();
}

void ByteMemo::Fill(const std::string& text, std::optional<int> key) {
  QTextDocument* const shown = document();
  const bool keepShown = key_.has_value() && pristine_;
  QTextDocument* next = nullptr;
  std::string bytes;
  if (key) {
    const auto found = std::find_if(kept_.begin(), kept_.end(), [&](const KeptDocument& kept) {
      return kept.key == *key && kept.bytes == text;
    });
    if (found != kept_.end()) {
      next = found->document;
      bytes = std::move(found->bytes);
      kept_.erase(found);
    }
  }
  if (next == nullptr) {
    if (keepShown && kept_.size() == kKeptDocuments) {
      // The oldest kept document takes the text: clearing it is cheaper than destroying it.
      next = kept_.front().document;
      kept_.erase(kept_.begin());
      FillDocument(next, text);
    } else if (keepShown) {
      next = NewDocument(text);
    } else {
      settingText_ = true;
      FillDocument(shown, text);
      settingText_ = false;
    }
    if (key) bytes = text;
  }
  if (next != nullptr) {
    ShowDocument(next);
    if (keepShown) {
      kept_.push_back({*key_, std::move(keyBytes_), shown});
      if (kept_.size() > kKeptDocuments) {
        delete kept_.front().document;
        kept_.erase(kept_.begin());
      }
    } else {
      delete shown;
    }
  }
  key_ = key;
  keyBytes_ = std::move(bytes);
  pristine_ = true;
  // A kept document may still hold the undo steps of its filling.
  document()->clearUndoRedoStacks();
  setReadOnly(Pieced());
  moveCursor(QTextCursor::Start);
  horizontalScrollBar()->setValue(0);
  verticalScrollBar()->setValue(0);
  SetModified(false);
}

int ByteMemo::SelStart() const { return ByteOffset(textCursor().selectionStart()); }

int ByteMemo::SelLength() const {
  const QTextCursor cursor = textCursor();
  if (!cursor.hasSelection()) return 0;
  return ByteOffset(cursor.selectionEnd()) - ByteOffset(cursor.selectionStart());
}

void ByteMemo::SetSelection(int start, int length) {
  start = std::max(start, 0);
  // Past the end is clamped anyway: a huge length must not overflow on the way there.
  const int end = static_cast<int>(
      std::min<long long>(static_cast<long long>(start) + std::max(length, 0), INT_MAX));
  QTextCursor cursor = textCursor();
  cursor.setPosition(Position(start));
  cursor.setPosition(Position(end), QTextCursor::KeepAnchor);
  setTextCursor(cursor);
}

std::string ByteMemo::SelText() const {
  if (Pieced()) return Text().substr(static_cast<std::size_t>(SelStart()), SelLength());
  return DisplayToPage(textCursor().selectedText());
}

void ByteMemo::ReplaceSelection(const std::string& text) {
  if (Pieced()) return;
  QTextCursor cursor = textCursor();
  cursor.insertText(PageToDisplay(text));
  setTextCursor(cursor);
  modified_ = true;
  pristine_ = false;
}

void ByteMemo::ScrollCaretIntoView() { ensureCursorVisible(); }

bool ByteMemo::Modified() const { return modified_; }

void ByteMemo::SetModified(bool modified) {
  modified_ = modified;
  if (modified) pristine_ = false;
  document()->setModified(modified);
}

bool ByteMemo::CanUndo() const { return document()->isUndoAvailable(); }

bool ByteMemo::WordWrap() const { return lineWrapMode() == QPlainTextEdit::WidgetWidth; }

void ByteMemo::SetWordWrap(bool wrap) {
  setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  // The scroll bars stand there also when there is nothing to scroll, so the text area keeps
  // its width as text comes and goes.
  setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Switching ends the undo history: an edit made before it cannot be undone after it.
  document()->clearUndoRedoStacks();
}

bool ByteMemo::AutoPopup() const { return autoPopup_; }
void ByteMemo::SetAutoPopup(bool autoPopup) { autoPopup_ = autoPopup; }
void ByteMemo::SetPopupMenu(QMenu* menu) { popupMenu_ = menu; }

bool ByteMemo::SwallowRightButton(QMouseEvent* event) {
  if (event->button() != Qt::RightButton || autoPopup_) return false;
  event->accept();
  return true;
}

void ByteMemo::mousePressEvent(QMouseEvent* event) {
  if (!SwallowRightButton(event)) {
    composition_.MousePress();
    QPlainTextEdit::mousePressEvent(event);
  }
  emit MouseDown(event->button());
}

void ByteMemo::mouseDoubleClickEvent(QMouseEvent* event) {
  if (!SwallowRightButton(event)) QPlainTextEdit::mouseDoubleClickEvent(event);
  emit MouseDown(event->button());
}

void ByteMemo::contextMenuEvent(QContextMenuEvent* event) {
  event->accept();
  if (autoPopup_ && popupMenu_) popupMenu_->popup(event->globalPos());
}

void ByteMemo::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      event->modifiers().testFlag(Qt::ShiftModifier)) {
    // Shift+Return would put a line separator inside the line, which CP932 cannot hold: it
    // ends the line like Return.
    QKeyEvent plain(event->type(), event->key(), event->modifiers() & ~Qt::ShiftModifier,
                    event->text(), event->isAutoRepeat(), event->count());
    QPlainTextEdit::keyPressEvent(&plain);
    event->setAccepted(plain.isAccepted());
    return;
  }
  if (InsertsText(*event)) {
    if (const auto refused = FirstRefusedChar(event->text())) {
      event->accept();
      RefuseInput(this, *refused);
      return;
    }
  }
  QPlainTextEdit::keyPressEvent(event);
}

void ByteMemo::inputMethodEvent(QInputMethodEvent* event) {
  if (!composition_.Accepts(*event) || RefusesCommit(this, event)) {
    event->accept();
    QInputMethodEvent cleared;
    QPlainTextEdit::inputMethodEvent(&cleared);
    return;
  }
  if (NamesItsOwnRange(*event) && textCursor().hasSelection()) {
    QTextCursor caret = textCursor();
    caret.clearSelection();
    setTextCursor(caret);
  }
  QPlainTextEdit::inputMethodEvent(event);
}

void ByteMemo::focusInEvent(QFocusEvent* event) {
  composition_.FocusIn();
  QPlainTextEdit::focusInEvent(event);
}

void ByteMemo::focusOutEvent(QFocusEvent* event) {
  composition_.FocusOut(*event);
  QPlainTextEdit::focusOutEvent(event);
}

bool ByteMemo::canInsertFromMimeData(const QMimeData* source) const {
  // Dropped files belong to the main window, which makes them links or opens them.
  if (source->hasUrls()) return false;
  return QPlainTextEdit::canInsertFromMimeData(source);
}

QMimeData* ByteMemo::createMimeDataFromSelection() const {
  // A plain QMimeData: the editor's own one lists only its rich-text formats until it is read.
  auto* data = new QMimeData;
  data->setText(textCursor().selection().toPlainText());
  try {
    data->setData(kPageBytesFormat, QByteArray::fromStdString(SelText()));
  } catch (const ConvertError&) {
    // Text that has no CP932 form goes out as plain text only.
  }
  return data;
}

void ByteMemo::insertFromMimeData(const QMimeData* source) {
  if (source->hasUrls()) return;
  if (source->hasFormat(kPageBytesFormat)) {
    QTextCursor cursor = textCursor();
    cursor.insertText(PageToDisplay(source->data(kPageBytesFormat).toStdString()));
    setTextCursor(cursor);
    ensureCursorVisible();
    return;
  }
  if (const auto refused = FirstRefusedChar(source->text())) {
    RefuseInput(this, *refused);
    return;
  }
  QPlainTextEdit::insertFromMimeData(source);
}

void ByteMemo::dropEvent(QDropEvent* event) {
  const QMimeData* source = event->mimeData();
  if (!source->hasUrls() && !source->hasFormat(kPageBytesFormat)) {
    // Refused before the editor starts: a move from this text area would already have removed
    // the dragged text. The message waits until the drag is over.
    if (const auto refused = FirstRefusedChar(source->text())) {
      QDragLeaveEvent leave;
      QPlainTextEdit::dragLeaveEvent(&leave);
      event->ignore();
      RefuseInput(this, *refused, true);
      return;
    }
  }
  QPlainTextEdit::dropEvent(event);
}

}  // namespace qel
