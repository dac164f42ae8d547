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
#include <QThread>
#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/after_paint.h"
#include "platform/input_refusal.h"
#include "platform/large_text_view.h"
#include "platform/memo_text.h"
#include "platform/palette_follow.h"
#include "text/display_rows.h"
#include "text/errors.h"

namespace qel {

ByteMemo::ByteMemo(QWidget* parent) : QPlainTextEdit(parent) {
  setTabChangesFocus(false);
  SetWordWrap(false);
  KeepSelectionShown(*this);
  // The editor's own document belongs to it and would go with the first swap.
  ShowDocument(NewDocument(std::string()));
  large_ = new LargeTextView(this);
  large_->hide();
  connect(large_, &LargeTextView::MouseDown, this, &ByteMemo::MouseDown);
  connect(large_, &LargeTextView::ContextMenuAsked, this, [this](const QPoint& at) {
    if (autoPopup_ && popupMenu_) popupMenu_->popup(at);
  });
}

bool ByteMemo::Large() const { return isLarge_; }

const std::string& ByteMemo::LargeText() const {
  static const std::string none;
  return isLarge_ ? shown_ : none;
}

void ByteMemo::SetLargeLimits(std::size_t bytes, std::size_t lines) {
  largeBytes_ = bytes;
  largeLines_ = lines;
}

LargeTextView* ByteMemo::LargeView() const { return large_; }

QWidget* ByteMemo::TextSurface() const { return isLarge_ ? large_->viewport() : viewport(); }

bool ByteMemo::IsLarge(const std::string& text) const {
  if (text.size() > largeBytes_) return true;
  // Counted only up to the limit: the lines of a text within it.
  std::size_t lines = 1;
  const char* p = text.data();
  const char* const end = p + text.size();
  while (lines <= largeLines_) {
    const auto* cr =
        static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(end - p)));
    if (cr == nullptr) return false;
    if (cr + 1 < end && cr[1] == '\n') ++lines;
    p = cr + 1;
  }
  return true;
}

void ByteMemo::ShowLarge(const std::string& text) {
  QTextDocument* const shown = document();
  if (key_ && pristine_) {
    // The editable page shown before is kept as any other.
    kept_.push_back({*key_, std::move(shown_), shown});
    if (kept_.size() > kKeptDocuments) {
      delete kept_.front().document;
      kept_.erase(kept_.begin());
    }
    ShowDocument(NewDocument(std::string()));
  } else {
    settingText_ = true;
    FillDocument(shown, std::string());
    settingText_ = false;
  }
  // Released before the copy is made: the two never stand side by side.
  shown_.clear();
  shown_.shrink_to_fit();
  shown_ = text;
  key_.reset();
  pristine_ = false;
  shownLost_ = false;
  unfreshFrom_ = -1;
  pending_.clear();
  anchor_ = {};
  setReadOnly(true);
  const bool focused = hasFocus();
  isLarge_ = true;
  large_->SetText(&shown_, kLongLineBytes, kPieceBytes);
  large_->setGeometry(rect());
  large_->show();
  large_->raise();
  setFocusProxy(large_);
  if (focused) large_->setFocus();
  SetModified(false);
}

void ByteMemo::LeaveLarge() {
  const bool focused = hasFocus();
  isLarge_ = false;
  setFocusProxy(nullptr);
  large_->hide();
  large_->SetText(nullptr, kLongLineBytes, kPieceBytes);
  if (focused) setFocus();
}

void ByteMemo::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  large_->setGeometry(rect());
}

ByteMemo::~ByteMemo() {
  // A document still being built is given up; one built meanwhile goes with its message.
  ++*request_;
  pool_.clear();
  pool_.waitForDone();
}

QTextDocument* ByteMemo::NewDocument(const std::string& text) {
  auto* document = new QTextDocument(this);
  // The program keeps the history: the document's own would hold every edit a second time.
  document->setUndoRedoEnabled(false);
  document->setDocumentLayout(new QPlainTextDocumentLayout(document));
  document->setDefaultFont(font());
  document->setDefaultTextOption(ShownTextOption());
  FillDocument(document, text);
  return document;
}

QTextOption ByteMemo::ShownTextOption() const {
  // As the editor sets it on the document it is given: set there, it would lay out every line.
  QTextOption option;
  option.setWrapMode(lineWrapMode() == NoWrap ? QTextOption::NoWrap : wordWrapMode());
  return option;
}

namespace {

// In a block's user state beside its byte length: the block is a piece of a long line that goes
// on in the next block, with no CR LF between them.
constexpr int kContinues = 1 << 30;
const char* const kPiecedProperty = "qelPieced";

// The number of lines, or none when a line is too long to lay out.
std::optional<std::size_t> ShortLines(const std::string& text) {
  std::size_t start = 0;
  for (std::size_t lines = 1;; ++lines) {
    const std::size_t end = text.find("\r\n", start);
    if ((end == std::string::npos ? text.size() : end) - start > ByteMemo::kLongLineBytes) {
      return std::nullopt;
    }
    if (end == std::string::npos) return lines;
    start = end + 2;
  }
}

bool HasLongLine(const std::string& text) { return !ShortLines(text); }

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
  document->clear();
  QTextCursor cursor(document);
  QString batch;
  std::vector<int> states;
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  for (const char* p = begin; p < end || p == begin;) {
    // The decoding of a piece is the line's own there: no character spans two pieces.
    const char* lineEnd = PieceEnd(p, end, kPieceBytes);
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
  anchor_ = {};
  // Kept while another font was set; the editor gives only the document shown its font.
  if (document->defaultFont() != font()) document->setDefaultFont(font());
  document->documentLayout()->setPaintDevice(viewport());
  setDocument(document);
  contentsChange_ =
      connect(document, &QTextDocument::contentsChange, this, &ByteMemo::ContentsChange);
  emit DocumentSwapped(document);
}

int ByteMemo::BlockBytes(const QTextBlock& block) const {
  int bytes = block.userState();
  if (bytes >= 0) return bytes & ~kContinues;
  const QString text = block.text();
  bytes = LineBytes(text, text.size());
  QTextBlock(block).setUserState(bytes);
  return bytes;
}

int ByteMemo::BytesBefore(const QTextBlock& target) const {
  const int number = target.blockNumber();
  // From the anchor, or from the start when that is nearer.
  if (number < anchor_.block - number) anchor_ = {};
  QTextBlock block = document()->findBlockByNumber(anchor_.block);
  if (!block.isValid()) {
    anchor_ = {};
    block = document()->begin();
  }
  int bytes = anchor_.bytes;
  for (int at = anchor_.block; at < number; ++at, block = block.next()) {
    bytes += BlockBytes(block) + LineEndBytes(block);
  }
  for (int at = anchor_.block; at > number; --at) {
    block = block.previous();
    bytes -= BlockBytes(block) + LineEndBytes(block);
  }
  anchor_ = {number, bytes};
  return bytes;
}

int ByteMemo::ByteOffset(int position) const {
  const QTextBlock target = document()->findBlock(position);
  if (!target.isValid()) {
    const QTextBlock last = document()->lastBlock();
    return BytesBefore(last) + BlockBytes(last);
  }
  return BytesBefore(target) + LineBytes(target.text(), position - target.position());
}

QString ByteMemo::DocumentText(int position, int units) const {
  QString text;
  text.reserve(units);
  QTextBlock block = document()->findBlock(position);
  qsizetype from = position - block.position();
  while (units > 0 && block.isValid()) {
    const QString line = block.text();
    const qsizetype take = std::clamp<qsizetype>(line.size() - from, 0, units);
    text += QStringView(line).mid(from, take);
    units -= static_cast<int>(take);
    if (units > 0) {
      text += QChar(QChar::ParagraphSeparator);
      --units;
    }
    from = 0;
    block = block.next();
  }
  return text;
}

bool ByteMemo::ShowsBytesAsBefore(int position, int units) const {
  QTextBlock block = document()->findBlock(position);
  std::size_t at = static_cast<std::size_t>(BytesBefore(block));
  qsizetype from = position - block.position();
  // Line by line, so that a page highlighted anew costs no copy of it.
  while (units > 0 && block.isValid()) {
    if (at > shown_.size()) return false;
    std::size_t end = shown_.find("\r\n", at);
    const bool lineEnds = end != std::string::npos;
    if (!lineEnds) end = shown_.size();
    // The same bytes, but perhaps not in the same blocks: a line end replaced by a line end
    // leaves the count of the line after it to the block before.
    if (block.userState() >= 0 && block.userState() != static_cast<int>(end - at)) {
      QTextBlock(block).setUserState(-1);
    }
    const QString before = PageToDisplay(shown_.substr(at, end - at));
    const QString line = block.text();
    if (units <= line.size() - from) {
      return QStringView(before).mid(from, units) == QStringView(line).mid(from, units);
    }
    if (before != line || lineEnds != block.next().isValid()) return false;
    units -= static_cast<int>(line.size() - from) + 1;
    from = 0;
    at = end + 2;
    block = block.next();
  }
  return true;
}

namespace {

// A unit that belongs to the one before it: a change never splits them, or their bytes.
bool Clings(QChar unit) {
  return unit.isLowSurrogate() || (unit.unicode() >= 0xFE00 && unit.unicode() <= 0xFE0F);
}

}  // namespace

void ByteMemo::ContentsChange(int position, int charsRemoved, int charsAdded) {
  // A piece ends where no line does; a text in pieces is read-only and changes only by a fill.
  if (settingText_ || normalizing_ || Pieced()) return;
  // A change reaching the document's end counts the separator after the last block, which no
  // byte stands for, on both sides.
  const int excess = position + charsAdded - (document()->characterCount() - 1);
  if (excess > 0) {
    charsAdded -= excess;
    charsRemoved = std::max(charsRemoved - excess, 0);
  }
  if (charsAdded < 0) return;
  // A change before the lines of the one before were shown afresh: the document's units may not
  // follow the bytes there.
  if (unfreshFrom_ >= 0) shownLost_ = true;
  const QTextBlock block = document()->findBlock(position);
  // The blocks from the change on may have changed.
  if (anchor_.block > block.blockNumber()) anchor_ = {};
  if (charsRemoved == charsAdded && !shownLost_ && ShowsBytesAsBefore(position, charsAdded)) {
    return;
  }
  if (!shownLost_) {
    // The text before the change is the same as before it: the bytes shown decoded from the
    // line's start line up with the document up to position.
    const QString line = block.text();
    const qsizetype at = position - block.position();
    const std::size_t lineStart = static_cast<std::size_t>(BytesBefore(block));
    const int atBytes = LineBytes(line, at);
    // A unit takes one or two bytes.
    QString before = PageToDisplay(shown_.substr(
        std::min(lineStart, shown_.size()),
        static_cast<std::size_t>(atBytes) + 2 * static_cast<std::size_t>(charsRemoved) + 4));
    before.replace(QChar(u'\n'), QChar(QChar::ParagraphSeparator));
    // Taken from the start of the character that position falls in, to the end of the one the
    // change ends in.
    qsizetype back = 0;
    while (at - back > 0 && ((at - back < before.size() && Clings(before[at - back])) ||
                             (at - back < line.size() && Clings(line[at - back])))) {
      ++back;
    }
    qsizetype removed = charsRemoved + back;
    qsizetype added = charsAdded + back;
    const qsizetype from = at - back;
    if (from + removed < before.size() && Clings(before[from + removed])) {
      ++removed;
      ++added;
    }
    const QString after = DocumentText(position - static_cast<int>(back), static_cast<int>(added));
    if (from + removed > before.size() || after.size() != added) {
      shownLost_ = true;
    } else {
      const QStringView old = QStringView(before).mid(from, removed);
      const QStringView now(after);
      qsizetype same = 0;
      while (same < old.size() && same < now.size() && old[same] == now[same]) ++same;
      while (same > 0 && ((same < old.size() && Clings(old[same])) ||
                          (same < now.size() && Clings(now[same])))) {
        --same;
      }
      qsizetype tail = 0;
      while (tail < old.size() - same && tail < now.size() - same &&
             old[old.size() - 1 - tail] == now[now.size() - 1 - tail]) {
        ++tail;
      }
      while (tail > 0 && Clings(old[old.size() - tail])) --tail;
      const std::size_t offset =
          lineStart + static_cast<std::size_t>(LineBytes(before, from + same));
      const std::size_t removedBytes =
          static_cast<std::size_t>(LineBytes(old.mid(same), old.size() - same - tail));
      try {
        Splice splice{offset, shown_.substr(offset, removedBytes),
                      DisplayToPage(now.mid(same, now.size() - same - tail).toString())};
        if (!splice.Empty()) {
          shown_.replace(offset, removedBytes, splice.inserted);
          pending_.push_back(std::move(splice));
        }
      } catch (const ConvertError&) {
        shownLost_ = true;
      }
    }
  }
  const QTextBlock last = document()->findBlock(position + charsAdded);
  Recount(block, last);
  if (!shownLost_) {
    const int from = block.position();
    const int to = last.position() + static_cast<int>(last.text().size());
    if (!ShowsBytesFresh(from, to)) {
      unfreshFrom_ = from;
      unfreshTo_ = to;
    }
  }
  if (!applying_) {
    modified_ = true;
    pristine_ = false;
  }
  if (editDepth_ == 0) ReportEdits(EditKind::Other);
}

void ByteMemo::Recount(QTextBlock first, const QTextBlock& last) {
  if (anchor_.block > first.blockNumber()) anchor_ = {};
  while (first.isValid()) {
    first.setUserState(-1);
    if (first == last) break;
    first = first.next();
  }
}

bool ByteMemo::ShowsBytesFresh(int from, int to) const {
  const int start = ByteOffset(from);
  QString fresh = PageToDisplay(shown_.substr(static_cast<std::size_t>(start),
                                              static_cast<std::size_t>(ByteOffset(to) - start)));
  fresh.replace(QChar(u'\n'), QChar(QChar::ParagraphSeparator));
  return fresh == DocumentText(from, to - from);
}

void ByteMemo::ShowBytesFresh(int from, int to) {
  const QTextCursor caret = textCursor();
  const int anchorBytes = ByteOffset(caret.anchor());
  const int caretBytes = ByteOffset(caret.position());
  const int start = ByteOffset(from);
  const std::string bytes = shown_.substr(static_cast<std::size_t>(start),
                                          static_cast<std::size_t>(ByteOffset(to) - start));
  // Only ever shown otherwise, never changed: were the bytes kept for the text shown not its
  // bytes, they are taken anew from the document.
  try {
    if (DisplayToPage(DocumentText(from, to - from)) != bytes) {
      shownLost_ = true;
      return;
    }
  } catch (const ConvertError&) {
    shownLost_ = true;
    return;
  }
  const QString fresh = PageToDisplay(bytes);
  normalizing_ = true;
  QTextCursor cursor(document());
  cursor.setPosition(from);
  cursor.setPosition(to, QTextCursor::KeepAnchor);
  cursor.insertText(fresh);
  normalizing_ = false;
  Recount(document()->findBlock(from),
          document()->findBlock(from + static_cast<int>(fresh.size())));
  QTextCursor restored = textCursor();
  restored.setPosition(Position(anchorBytes));
  restored.setPosition(Position(caretBytes), QTextCursor::KeepAnchor);
  setTextCursor(restored);
}

void ByteMemo::ReportEdits(EditKind guess) {
  if (unfreshFrom_ >= 0 && !shownLost_) {
    // Bytes put beside others can make one character or a line end of them (a trail byte after
    // a lead byte that stood alone, a LF after a lone CR): those lines are shown as a fill would
    // show them, so that the document's units follow the bytes again.
    const int from = std::exchange(unfreshFrom_, -1);
    if (!ShowsBytesFresh(from, unfreshTo_)) ShowBytesFresh(from, unfreshTo_);
  }
  if (shownLost_) {
    try {
      std::string text = Text();
      Splice splice = SpliceBetween(shown_, text);
      if (!splice.Empty()) pending_.push_back(std::move(splice));
      shown_ = std::move(text);
      shownLost_ = false;
    } catch (const ConvertError&) {
      // Reported once the text has a CP932 form again.
      return;
    }
    unfreshFrom_ = -1;
    anchor_ = {};
    Recount(document()->begin(), document()->lastBlock());
    const int end = document()->characterCount() - 1;
    if (!ShowsBytesFresh(0, end)) ShowBytesFresh(0, end);
  }
  if (pending_.empty()) return;
  std::vector<Splice> splices = std::move(pending_);
  pending_.clear();
  if (applying_) return;
  EditKind kind = EditKind::Other;
  if (splices.size() == 1) {
    const Splice& splice = splices.front();
    if (guess == EditKind::Typing && splice.removed.empty() &&
        splice.inserted.find("\r\n") == std::string::npos) {
      kind = EditKind::Typing;
    } else if (guess == EditKind::Deleting && splice.inserted.empty()) {
      kind = EditKind::Deleting;
    }
  }
  emit Edited(splices, kind);
}

template <typename Action>
void ByteMemo::AsEdit(EditKind guess, Action&& action) {
  ++editDepth_;
  action();
  if (--editDepth_ == 0) ReportEdits(guess);
}

int ByteMemo::Position(int byteOffset) const {
  int bytes = 0;
  QTextBlock block = document()->begin();
  // From the anchor when the offset lies after it.
  if (anchor_.block > 0 && byteOffset >= anchor_.bytes) {
    const QTextBlock at = document()->findBlockByNumber(anchor_.block);
    if (at.isValid()) {
      block = at;
      bytes = anchor_.bytes;
    }
  }
  for (;;) {
    const int length = BlockBytes(block);
    const QTextBlock next = block.next();
    const int lineEnd = LineEndBytes(block);
    // An offset inside the CR LF, or past the end, stays at the end of the line.
    if (byteOffset < bytes + length + lineEnd || !next.isValid()) {
      anchor_ = {block.blockNumber(), bytes};
      if (byteOffset >= bytes + length) return block.position() + block.length() - 1;
      return block.position() +
             static_cast<int>(LineUnitsForBytes(block.text(), byteOffset - bytes));
    }
    bytes += length + lineEnd;
    block = next;
  }
}

std::string ByteMemo::Text() const {
  if (isLarge_) return shown_;
  return DisplayToPage(Pieced() ? JoinedText() : document()->toRawText());
}

void ByteMemo::SetText(const std::string& text) { Fill(text, std::nullopt); }

void ByteMemo::SetText(const std::string& text, int key) { Fill(text, key); }

void ByteMemo::ForgetKeptTexts() {
  for (const KeptDocument& kept : kept_) delete kept.document;
  kept_.clear();
  key_.reset();
  PrepareTexts({});
}

void ByteMemo::PrepareTexts(const std::vector<KeyedText>& texts) {
  // The worker passes over the texts of earlier requests: each still comes back, unbuilt.
  ++*request_;
  std::vector<AheadText> wanted;
  std::size_t memory = 0;
  for (const KeyedText& text : texts) {
    const std::string& bytes = *text.bytes;
    const auto same = [&](const auto& other) { return other.key == text.key; };
    const bool ready = (key_ == text.key && pristine_ && shown_ == bytes) ||
                       std::any_of(kept_.begin(), kept_.end(), [&](const KeptDocument& kept) {
                         return kept.key == text.key && kept.bytes == bytes;
                       });
    if (ready || IsLarge(bytes)) continue;
    const std::optional<std::size_t> lines = ShortLines(bytes);
    if (!lines) continue;
    memory += 3 * bytes.size() + kLineMemory * *lines;
    if (memory > kAheadBudget) break;
    // The bytes of a text asked for before are shared, not copied again.
    const auto before = std::find_if(wanted_.begin(), wanted_.end(), same);
    wanted.push_back({text.key, before != wanted_.end() && *before->bytes == bytes
                                    ? before->bytes
                                    : std::make_shared<std::string>(bytes)});
  }
  wanted_ = std::move(wanted);
  std::erase_if(ahead_, [&](const AheadDocument& ahead) {
    const bool wanted = std::any_of(wanted_.begin(), wanted_.end(), [&](const AheadText& text) {
      return text.key == ahead.key && *text.bytes == *ahead.bytes;
    });
    if (!wanted) delete ahead.document;
    return !wanted;
  });
  BuildAhead();
}

bool ByteMemo::Prepared(int key) const {
  return std::any_of(ahead_.begin(), ahead_.end(),
                     [&](const AheadDocument& ahead) { return ahead.key == key; });
}

namespace {

// A document on its way from the worker: deleted with the message when that never arrives.
struct BuiltDocument {
  QTextDocument* document = nullptr;
  ~BuiltDocument() { delete document; }
};

}  // namespace

void ByteMemo::BuildAhead() {
  for (const AheadText& text : wanted_) {
    const auto same = [&](const auto& other) { return other.key == text.key; };
    if (std::any_of(ahead_.begin(), ahead_.end(), same) ||
        std::find(building_.begin(), building_.end(), text.key) != building_.end()) {
      continue;
    }
    building_.push_back(text.key);
    pool_.start([this, key = text.key, bytes = text.bytes, request = request_,
                 asked = request_->load(), gui = thread(), font = font(),
                 option = ShownTextOption()] {
      auto built = std::make_shared<BuiltDocument>();
      if (*request == asked) {
        built->document = new QTextDocument;
        built->document->setUndoRedoEnabled(false);
        built->document->setDocumentLayout(new QPlainTextDocumentLayout(built->document));
        // Font and options as the text area sets them when it shows the document, and each line
        // given the layout object the editor would make for it then, each time a walk over the
        // whole page.
        built->document->setDefaultFont(font);
        built->document->setDefaultTextOption(option);
        FillDocument(built->document, *bytes);
        for (QTextBlock block = built->document->begin(); block.isValid(); block = block.next()) {
          block.layout();
        }
        built->document->moveToThread(gui);
      }
      QMetaObject::invokeMethod(
          this,
          [this, key, bytes, built] { Adopt(key, bytes, std::exchange(built->document, nullptr)); },
          Qt::QueuedConnection);
    });
  }
}

void ByteMemo::Adopt(int key, const std::shared_ptr<std::string>& bytes, QTextDocument* document) {
  if (const auto at = std::find(building_.begin(), building_.end(), key); at != building_.end()) {
    building_.erase(at);
  }
  const bool wanted = std::any_of(wanted_.begin(), wanted_.end(), [&](const AheadText& text) {
    return text.key == key && text.bytes == bytes;
  });
  if (document != nullptr && wanted && !Prepared(key)) {
    // A font changed meanwhile is set now: set when the document is shown, it would lay the
    // whole document out anew.
    document->setParent(this);
    if (document->defaultFont() != font()) document->setDefaultFont(font());
    // The editor lays out the first line as it takes the document; a line wider than any
    // before would have it measure the last screen at once, to no end.
    document->documentLayout()->setPaintDevice(viewport());
    document->documentLayout()->blockBoundingRect(document->firstBlock());
    ahead_.push_back({key, bytes, document});
  } else {
    delete document;
  }
  // A text asked for again while the worker gave up on it.
  BuildAhead();
}

void ByteMemo::DeleteAfterPaint(QTextDocument* document, std::string bytes) {
  // Freeing a page's blocks and bytes takes as long as a good part of the switch.
  AfterPaint(this, [document, bytes = std::make_shared<std::string>(std::move(bytes))] {
    delete document;
  });
}

void ByteMemo::Fill(const std::string& text, std::optional<int> key) {
  if (IsLarge(text)) {
    ShowLarge(text);
    return;
  }
  if (isLarge_) LeaveLarge();
  if (verticalScrollBar()->value() != 0) {
    // Scrolled to the top, where the text comes in, before it does: the editor would measure the
    // new document from the line the old one was scrolled to. Not drawn, as the text goes.
    viewport()->setUpdatesEnabled(false);
    verticalScrollBar()->setValue(0);
    viewport()->setUpdatesEnabled(true);
  }
  // The text shown is no longer one to build ahead.
  if (key) std::erase_if(wanted_, [&](const AheadText& ahead) { return ahead.key == *key; });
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
  if (key && next == nullptr) {
    const auto built = std::find_if(ahead_.begin(), ahead_.end(), [&](const AheadDocument& ahead) {
      return ahead.key == *key && *ahead.bytes == text;
    });
    if (built != ahead_.end()) {
      next = built->document;
      std::shared_ptr<std::string> builtBytes = std::move(built->bytes);
      ahead_.erase(built);
      bytes = builtBytes.use_count() == 1 ? std::move(*builtBytes) : *builtBytes;
    }
  }
  if (next == nullptr) {
    if (keepShown) {
      next = NewDocument(text);
    } else {
      settingText_ = true;
      FillDocument(shown, text);
      settingText_ = false;
    }
    bytes = text;
  }
  if (next != nullptr) {
    ShowDocument(next);
    if (keepShown) {
      kept_.push_back({*key_, std::move(shown_), shown});
      if (kept_.size() > kKeptDocuments) {
        DeleteAfterPaint(kept_.front().document, std::move(kept_.front().bytes));
        kept_.erase(kept_.begin());
      }
    } else {
      DeleteAfterPaint(shown, {});
    }
  }
  key_ = key;
  // Swapped, not moved: a move from a short text would keep the storage of a huge one.
  shown_.swap(bytes);
  shownLost_ = false;
  unfreshFrom_ = -1;
  pending_.clear();
  anchor_ = {};
  pristine_ = true;
  setReadOnly(Pieced());
  moveCursor(QTextCursor::Start);
  horizontalScrollBar()->setValue(0);
  verticalScrollBar()->setValue(0);
  SetModified(false);
}

int ByteMemo::SelStart() const {
  if (isLarge_) return static_cast<int>(large_->SelStart());
  return ByteOffset(textCursor().selectionStart());
}

int ByteMemo::SelLength() const {
  if (isLarge_) return static_cast<int>(large_->SelLength());
  const QTextCursor cursor = textCursor();
  if (!cursor.hasSelection()) return 0;
  return ByteOffset(cursor.selectionEnd()) - ByteOffset(cursor.selectionStart());
}

void ByteMemo::SetSelection(int start, int length) {
  start = std::max(start, 0);
  // Past the end is clamped anyway: a huge length must not overflow on the way there.
  const int end = static_cast<int>(
      std::min<long long>(static_cast<long long>(start) + std::max(length, 0), INT_MAX));
  if (isLarge_) {
    large_->Select(static_cast<std::size_t>(start), static_cast<std::size_t>(end));
    return;
  }
  QTextCursor cursor = textCursor();
  cursor.setPosition(Position(start));
  cursor.setPosition(Position(end), QTextCursor::KeepAnchor);
  setTextCursor(cursor);
}

std::string ByteMemo::SelText() const {
  if (isLarge_) return large_->SelText();
  if (Pieced()) return Text().substr(static_cast<std::size_t>(SelStart()), SelLength());
  return DisplayToPage(textCursor().selectedText());
}

void ByteMemo::ReplaceSelection(const std::string& text) {
  if (Pieced() || isLarge_) return;
  AsEdit(EditKind::Other, [&] {
    QTextCursor cursor = textCursor();
    cursor.insertText(PageToDisplay(text));
    setTextCursor(cursor);
  });
  modified_ = true;
  pristine_ = false;
}

bool ByteMemo::ApplySplices(const std::vector<Splice>& splices) {
  if (Pieced() || isLarge_ || shownLost_) return false;
  // Tried on the bytes first and taken back, so that nothing changes unless every one fits.
  std::size_t fitted = 0;
  while (fitted < splices.size() && ApplySplice(shown_, splices[fitted])) ++fitted;
  for (std::size_t i = fitted; i > 0; --i) ApplySplice(shown_, Inverse(splices[i - 1]));
  if (fitted < splices.size()) return false;
  if (splices.empty()) return true;
  applying_ = true;
  AsEdit(EditKind::Other, [&] {
    for (const Splice& splice : splices) {
      // Whole lines are replaced: a line end that the splice makes or breaks (a CR put before a
      // LF, a CR LF cut in two) then shows as a fresh fill would show it.
      const std::size_t before =
          splice.offset < 2 ? std::string::npos : shown_.rfind("\r\n", splice.offset - 2);
      const std::size_t lineStart = before == std::string::npos ? 0 : before + 2;
      std::size_t lineEnd = shown_.find("\r\n", splice.offset + splice.removed.size());
      if (lineEnd == std::string::npos) lineEnd = shown_.size();
      std::string lines = shown_.substr(lineStart, lineEnd - lineStart);
      lines.replace(splice.offset - lineStart, splice.removed.size(), splice.inserted);
      QTextCursor cursor(document());
      cursor.setPosition(Position(static_cast<int>(lineStart)));
      cursor.setPosition(Position(static_cast<int>(lineEnd)), QTextCursor::KeepAnchor);
      cursor.insertText(PageToDisplay(lines));
    }
  });
  applying_ = false;
  modified_ = true;
  pristine_ = false;
  const Splice& last = splices.back();
  QTextCursor caret = textCursor();
  caret.setPosition(Position(static_cast<int>(last.offset + last.inserted.size())));
  setTextCursor(caret);
  ensureCursorVisible();
  return true;
}

void ByteMemo::ScrollCaretIntoView() {
  if (isLarge_) {
    large_->ScrollCaretIntoView();
  } else {
    ensureCursorVisible();
  }
}

bool ByteMemo::Modified() const { return modified_; }

void ByteMemo::SetModified(bool modified) {
  modified_ = modified;
  if (modified) pristine_ = false;
  document()->setModified(modified);
}

bool ByteMemo::WordWrap() const { return lineWrapMode() == QPlainTextEdit::WidgetWidth; }

void ByteMemo::SetWordWrap(bool wrap) {
  setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  // The scroll bars stand there also when there is nothing to scroll, so the text area keeps
  // its width as text comes and goes.
  setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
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

// A drag starts here and runs to its end: moved to another place of the text area, the text is
// taken away and put in as one edit.
void ByteMemo::mouseMoveEvent(QMouseEvent* event) {
  AsEdit(EditKind::Other, [&] { QPlainTextEdit::mouseMoveEvent(event); });
}

void ByteMemo::cut() {
  if (isLarge_) return;
  AsEdit(EditKind::Other, [&] { QPlainTextEdit::cut(); });
}

void ByteMemo::copy() {
  if (isLarge_) {
    large_->Copy();
  } else {
    QPlainTextEdit::copy();
  }
}

void ByteMemo::selectAll() {
  if (isLarge_) {
    large_->SelectAll();
  } else {
    QPlainTextEdit::selectAll();
  }
}

void ByteMemo::contextMenuEvent(QContextMenuEvent* event) {
  event->accept();
  if (autoPopup_ && popupMenu_) popupMenu_->popup(event->globalPos());
}

namespace {

// The window's undo and redo take these keys; the text area keeps no history of its own.
bool IsUndoKey(const QKeyEvent& event) {
  return event.matches(QKeySequence::Undo) || event.matches(QKeySequence::Redo) ||
         event.keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Y);
}

}  // namespace

bool ByteMemo::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride && IsUndoKey(*static_cast<QKeyEvent*>(event))) {
    event->ignore();
    return false;
  }
  return QPlainTextEdit::event(event);
}

void ByteMemo::keyPressEvent(QKeyEvent* event) {
  // Keys the large view passes on are the window's.
  if (IsUndoKey(*event) || isLarge_) {
    event->ignore();
    return;
  }
  const bool selected = textCursor().hasSelection();
  EditKind guess = EditKind::Other;
  if (!selected && (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) &&
      (event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) == Qt::NoModifier) {
    guess = EditKind::Deleting;
  } else if (!selected && InsertsText(*event)) {
    guess = EditKind::Typing;
  }
  AsEdit(guess, [&] { KeyPress(event); });
}

void ByteMemo::KeyPress(QKeyEvent* event) {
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
  // A commit at the caret is typing; one that replaces text the input method names is not.
  const EditKind guess = textCursor().hasSelection() || event->replacementLength() != 0
                             ? EditKind::Other
                             : EditKind::Typing;
  AsEdit(guess, [&] { InputMethod(event); });
}

void ByteMemo::InputMethod(QInputMethodEvent* event) {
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
  // The range an input method replaces is counted in units: one that would part a character
  // from its variation selector takes the whole character, or the text would have no CP932 form.
  const int caret = textCursor().position();
  int start = caret + event->replacementStart();
  int end = start + event->replacementLength();
  if (end > start) {
    while (start > 0 && Clings(document()->characterAt(start))) --start;
  } else {
    while (Clings(document()->characterAt(start))) ++start;
    end = start;
  }
  while (Clings(document()->characterAt(end))) ++end;
  if (start - caret != event->replacementStart() || end - start != event->replacementLength()) {
    QInputMethodEvent whole(event->preeditString(), event->attributes());
    whole.setCommitString(event->commitString(), start - caret, end - start);
    QPlainTextEdit::inputMethodEvent(&whole);
    event->setAccepted(whole.isAccepted());
    return;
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
  AsEdit(EditKind::Other, [&] { InsertMime(source); });
}

void ByteMemo::InsertMime(const QMimeData* source) {
  if (source->hasUrls() || isLarge_) return;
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
  // A move within the text area takes the text away and puts it in: one edit.
  AsEdit(EditKind::Other, [&] { QPlainTextEdit::dropEvent(event); });
}

}  // namespace qel
