/*
 * Shows a large read-only text row by row without laying out the whole of it. SetText has the text
 * divided into rows and keeps a pointer to it; caret and selection are byte offsets into that
 * text. Show decodes and lays out a single row on demand, and painting, hit testing and caret
 * moves work through it, so they lay out just the rows they touch. OffsetInRow and UnitInRow
 * convert between bytes and the UTF-16 units of a laid-out row. The vertical scroll bar counts
 * rows and the horizontal one pixels.
 */
#include "platform/large_text_view.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <QTextLine>
#include <algorithm>
#include <utility>

#include "platform/memo_text.h"
#include "platform/palette_follow.h"
#include "text/link_scan.h"

namespace qel {
namespace {

// The editor's document margin, so that a page looks the same in either view.
constexpr int kMargin = 4;
// Wide enough for any row without wrapping, and far below where layout widths overflow.
constexpr qreal kNoWrapWidth = 1 << 24;

// Stands in for a null text, so text_ can be used without a test.
const std::string kNoText;

}  // namespace

LargeTextView::LargeTextView(QWidget* parent) : QAbstractScrollArea(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setFrameShape(QFrame::NoFrame);
  // Nothing is typed here: an input method would only compose text that goes nowhere.
  setAttribute(Qt::WA_InputMethodEnabled, false);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  SetText(nullptr, 1, 1);
}

// The string is not copied: it must stay alive and unchanged until the next SetText, because the
// rows and offsets refer to its bytes.
void LargeTextView::SetText(const std::string* text, std::size_t longLine, std::size_t pieceBytes) {
  text_ = text != nullptr ? text : &kNoText;
  rows_ = DisplayRows(*text_, longLine, pieceBytes);
  anchor_ = caret_ = 0;
  column_.reset();
  dragging_ = false;
  UpdateScrollBars();
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
  viewport()->update();
}

std::string_view LargeTextView::Bytes(const Row& row) const {
  return std::string_view(*text_).substr(row.start, row.length);
}

// Nothing is cached: each call decodes the row and builds a new layout. Links are found in the
// row's bytes, while the formats need units, so a link after one double-byte character starts at
// byte 2 but at unit 1.
LargeTextView::Shown LargeTextView::Show(std::size_t index) const {
  Shown shown;
  shown.row = rows_.At(index);
  const std::string_view bytes = Bytes(shown.row);
  shown.text = PageToDisplay(std::string(bytes));
  shown.layout = std::make_unique<QTextLayout>(shown.text, font(), viewport());
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  shown.layout->setTextOption(option);
  QList<QTextLayout::FormatRange> formats;
  ForEachLink(bytes, [&](const Link& link) {
    const std::string linkBytes(bytes.substr(link.offset, link.length));
    const bool broken = brokenTest_ && brokenTest_(linkBytes);
    QTextCharFormat format;
    if (broken) {
      format.setForeground(palette().color(QPalette::Disabled, QPalette::Text));
      format.setUnderlineStyle(QTextCharFormat::DashUnderline);
    } else {
      format.setForeground(ReadableLinkColour(*this));
      format.setFontUnderline(true);
    }
    const int start =
        static_cast<int>(LineUnitsForBytes(shown.text, static_cast<int>(link.offset)));
    const int end = static_cast<int>(
        LineUnitsForBytes(shown.text, static_cast<int>(link.offset + link.length)));
    formats.append({start, end - start, format});
  });
  shown.layout->setFormats(formats);
  shown.layout->beginLayout();
  // One line holds the whole row, which is why the other methods can use lineAt(0).
  QTextLine line = shown.layout->createLine();
  if (line.isValid()) line.setLineWidth(kNoWrapWidth);
  shown.layout->endLayout();
  return shown;
}

// At least 1, because it is used as a divisor.
int LargeTextView::RowHeight() const { return std::max(1, fontMetrics().lineSpacing()); }

int LargeTextView::VisibleRows() const {
  return std::max(1, (viewport()->height() - kMargin) / RowHeight());
}

int LargeTextView::Left() const { return kMargin - horizontalScrollBar()->value(); }

// With the bar at 50 and rows of 20, y = 45 gives 50 + 41 / 20 = 52. A point above the text counts
// as the first visible row and one below it as the last row, which needs rows_ to have at least
// one.
std::size_t LargeTextView::RowAtY(int y) const {
  const long long row =
      verticalScrollBar()->value() + static_cast<long long>(std::max(y - kMargin, 0) / RowHeight());
  return std::min<std::size_t>(static_cast<std::size_t>(row), rows_.Count() - 1);
}

std::size_t LargeTextView::OffsetInRow(const Shown& shown, int unit) const {
  return shown.row.start + static_cast<std::size_t>(LineBytes(shown.text, unit));
}

// The inverse of OffsetInRow. The clamp takes offsets outside the row, such as one in its line
// end, to the nearer end of the row.
int LargeTextView::UnitInRow(const Shown& shown, std::size_t offset) const {
  const std::size_t in =
      std::clamp(offset, shown.row.start, shown.row.start + shown.row.length) - shown.row.start;
  return static_cast<int>(LineUnitsForBytes(shown.text, static_cast<int>(in)));
}

std::size_t LargeTextView::OffsetAt(const QPoint& point) const {
  const Shown shown = Show(RowAtY(point.y()));
  const int unit = shown.layout->lineAt(0).xToCursor(point.x() - Left());
  return OffsetInRow(shown, unit);
}

// Rounds an offset to a character boundary by turning it into a unit and back, and limits it to
// the text, so callers may pass any number.
std::size_t LargeTextView::CharStart(std::size_t offset) const {
  offset = std::min(offset, text_->size());
  const Shown shown = Show(rows_.RowOf(offset));
  return OffsetInRow(shown, UnitInRow(shown, offset));
}

std::size_t LargeTextView::SelStart() const { return std::min(anchor_, caret_); }

std::size_t LargeTextView::SelLength() const {
  return std::max(anchor_, caret_) - std::min(anchor_, caret_);
}

std::string LargeTextView::SelText() const { return text_->substr(SelStart(), SelLength()); }

void LargeTextView::Select(std::size_t anchor, std::size_t caret) {
  anchor_ = CharStart(anchor);
  caret_ = CharStart(caret);
  column_.reset();
  viewport()->update();
}

void LargeTextView::SelectAll() {
  anchor_ = 0;
  caret_ = text_->size();
  viewport()->update();
}

void LargeTextView::Copy() const {
  if (SelLength() == 0) return;
  const std::string bytes = SelText();
  auto* data = new QMimeData;
  // Two forms of the same text: Unicode for other programs, and the exact bytes for a reader that
  // knows kPageBytesFormat. The clipboard takes ownership of data.
  data->setText(PageToDisplay(bytes));
  data->setData(kPageBytesFormat, QByteArray::fromStdString(bytes));
  QApplication::clipboard()->setMimeData(data);
}

void LargeTextView::ScrollCaretIntoView() {
  const auto row = static_cast<int>(rows_.RowOf(caret_));
  QScrollBar* vertical = verticalScrollBar();
  if (row < vertical->value()) {
    vertical->setValue(row);
  } else if (row >= vertical->value() + VisibleRows()) {
    // Makes it the last whole row: row 30 with 10 visible gives 21, which shows 21 to 30.
    vertical->setValue(row - VisibleRows() + 1);
  }
  const Shown shown = Show(static_cast<std::size_t>(row));
  const int x = static_cast<int>(shown.layout->lineAt(0).cursorToX(UnitInRow(shown, caret_)));
  QScrollBar* horizontal = horizontalScrollBar();
  const int width = viewport()->width() - 2 * kMargin;
  if (x < horizontal->value()) {
    horizontal->setValue(x);
  } else if (x > horizontal->value() + width) {
    // Leaves one character's width to the right of the caret: x = 900, width 400 and a character
    // of 8 give 508.
    horizontal->setValue(x - width + fontMetrics().averageCharWidth());
  }
}

// Stricter than OffsetAt: a point in the margin, below the last row or beside the text has no
// link, where OffsetAt would take the nearest character.
std::optional<std::string> LargeTextView::LinkAt(const QPoint& point) const {
  if (point.y() < kMargin) return std::nullopt;
  const long long band = (point.y() - kMargin) / RowHeight() + verticalScrollBar()->value();
  if (band >= static_cast<long long>(rows_.Count())) return std::nullopt;
  const Shown shown = Show(static_cast<std::size_t>(band));
  const QTextLine line = shown.layout->lineAt(0);
  const int x = point.x() - Left();
  if (x < 0 || x >= line.naturalTextWidth()) return std::nullopt;
  // Asks for the character under the point, not the nearest gap between characters; otherwise the
  // right half of a link's last character would count as after the link.
  const int unit = line.xToCursor(x, QTextLine::CursorOnCharacter);
  const std::size_t at = OffsetInRow(shown, unit) - shown.row.start;
  const std::string_view bytes = Bytes(shown.row);
  std::optional<std::string> found;
  ForEachLink(bytes, [&](const Link& link) {
    if (!found && at >= link.offset && at < link.offset + link.length) {
      found = std::string(bytes.substr(link.offset, link.length));
    }
  });
  return found;
}

// Show calls the test for each link of a row it lays out, also while painting and moving the
// caret, so the test has to be quick.
void LargeTextView::SetBrokenTest(BrokenTest test) {
  brokenTest_ = std::move(test);
  viewport()->update();
}

void LargeTextView::UpdateScrollBars() {
  const int rows = VisibleRows();
  QScrollBar* vertical = verticalScrollBar();
  // The top row can go no further than the last full page: 1000 rows with 40 visible give 0 to
  // 960, and a text that fits gives 0 to 0.
  vertical->setRange(
      0, static_cast<int>(std::max<long long>(static_cast<long long>(rows_.Count()) - rows, 0)));
  vertical->setPageStep(rows);
  vertical->setSingleStep(1);
  // A character takes one byte's width or, double-byte, two: the widest row in bytes bounds it.
  const QFontMetrics metrics = fontMetrics();
  const int byteWidth =
      std::max(metrics.horizontalAdvance(QChar(u'W')), metrics.horizontalAdvance(QChar(u'あ')) / 2);
  // An upper bound found without laying out any row: 100 bytes of 8 pixels and both margins make
  // 808, so a viewport of 600 scrolls by up to 208.
  const long long width = static_cast<long long>(rows_.Widest()) * byteWidth + 2 * kMargin;
  QScrollBar* horizontal = horizontalScrollBar();
  horizontal->setRange(
      0, static_cast<int>(std::clamp<long long>(width - viewport()->width(), 0, 1 << 24)));
  horizontal->setPageStep(viewport()->width());
  horizontal->setSingleStep(std::max(1, metrics.averageCharWidth()));
}

void LargeTextView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  const int height = RowHeight();
  const std::size_t start = SelStart();
  const std::size_t end = start + SelLength();
  const QPalette& colours = palette();
  const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
  QTextCharFormat selected;
  selected.setBackground(colours.color(group, QPalette::Highlight));
  selected.setForeground(colours.color(group, QPalette::HighlightedText));
  const std::size_t caretRow = rows_.RowOf(caret_);
  const int left = Left();
  int y = kMargin;
  for (auto index = static_cast<std::size_t>(verticalScrollBar()->value());
       index < rows_.Count() && y < viewport()->height(); ++index, y += height) {
    const Shown shown = Show(index);
    const Row& row = shown.row;
    const std::size_t rowEnd = row.start + row.length;
    QList<QTextLayout::FormatRange> selections;
    if (start < end && start <= rowEnd && end > row.start) {
      const int from = UnitInRow(shown, std::max(start, row.start));
      const int to = UnitInRow(shown, std::min(end, rowEnd));
      // Empty when the selection starts right at the row's end; its line end is then marked below.
      if (to > from) selections.append({from, to - from, selected});
    }
    const QPointF origin(left, y);
    shown.layout->draw(&painter, origin, selections);
    const QTextLine line = shown.layout->lineAt(0);
    // A row that is a piece of a longer line has no line end to mark. An empty line inside the
    // selection shows only this mark.
    if (row.lineEnd && start <= rowEnd && end > rowEnd) {
      // The selected line end, as the editor marks it: a character's width after the text.
      painter.fillRect(QRectF(left + line.naturalTextWidth(), y, fontMetrics().averageCharWidth(),
                              line.height()),
                       selected.background());
    }
    if (index == caretRow && hasFocus()) {
      shown.layout->drawCursor(&painter, origin, UnitInRow(shown, caret_), 1);
    }
  }
}

void LargeTextView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
}

void LargeTextView::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) {
    UpdateScrollBars();
    viewport()->update();
  }
}

// The common way for keys and dragging to move the caret. The anchor stays when extending,
// otherwise it follows and the selection is empty; the remembered column survives only moves by
// rows, which pass keepColumn.
void LargeTextView::MoveCaret(std::size_t to, bool extend, bool keepColumn) {
  caret_ = to;
  if (!extend) anchor_ = to;
  if (!keepColumn) column_.reset();
  ScrollCaretIntoView();
  viewport()->update();
}

// A line end is CR LF and counts as one step: from a row's end at 15 the caret goes to 17.
std::size_t LargeTextView::NextOffset(std::size_t from, QTextLayout::CursorMode mode) const {
  const std::size_t index = rows_.RowOf(from);
  const Shown shown = Show(index);
  const std::size_t rowEnd = shown.row.start + shown.row.length;
  if (from < rowEnd) {
    return OffsetInRow(shown, shown.layout->nextCursorPosition(UnitInRow(shown, from), mode));
  }
  // Past the line end to the next line; the last line ends where the text does.
  return shown.row.lineEnd ? rowEnd + 2 : rowEnd;
}

std::size_t LargeTextView::PreviousOffset(std::size_t from, QTextLayout::CursorMode mode) const {
  const std::size_t index = rows_.RowOf(from);
  const Shown shown = Show(index);
  if (from > shown.row.start) {
    return OffsetInRow(shown, shown.layout->previousCursorPosition(UnitInRow(shown, from), mode));
  }
  if (index == 0) return 0;
  const Shown before = Show(index - 1);
  const std::size_t beforeEnd = before.row.start + before.row.length;
  if (before.row.lineEnd) return beforeEnd;
  // A piece of the same line: the character before its end.
  return OffsetInRow(
      before, before.layout->previousCursorPosition(static_cast<int>(before.text.size()), mode));
}

// Keeps the x position of the first of several vertical moves in column_. A caret at x = 300 that
// passes a row 50 wide ends up at 300 again on the next longer row, not at 50.
std::size_t LargeTextView::OffsetRowsAway(std::size_t from, long long rows) {
  const std::size_t index = rows_.RowOf(from);
  if (!column_) {
    const Shown shown = Show(index);
    column_ = static_cast<int>(shown.layout->lineAt(0).cursorToX(UnitInRow(shown, from)));
  }
  const long long last = static_cast<long long>(rows_.Count()) - 1;
  const long long target = std::clamp(static_cast<long long>(index) + rows, 0LL, last);
  // Beyond the first or last row: to the start or the end of the text, as the editor goes.
  if (static_cast<long long>(index) + rows < 0) return 0;
  if (static_cast<long long>(index) + rows > last) return text_->size();
  const Shown shown = Show(static_cast<std::size_t>(target));
  return OffsetInRow(shown, shown.layout->lineAt(0).xToCursor(*column_));
}

// Finds the first motion whose key matches and performs it; returns false for other keys, so that
// keyPressEvent can go on.
bool LargeTextView::Move(QKeyEvent* event) {
  using Key = QKeySequence::StandardKey;
  // One row less than a page, so a row stays in view for orientation, but at least 1 so that the
  // key still moves.
  const long long page = std::max(VisibleRows() - 1, 1);
  struct Motion {
    Key move;
    Key select;
    int kind;
  };
  enum {
    kNextChar,
    kPrevChar,
    kNextWord,
    kPrevWord,
    kDown,
    kUp,
    kPageDown,
    kPageUp,
    kHome,
    kEnd,
    kTop,
    kBottom
  };
  static const Motion motions[] = {
      {Key::MoveToNextChar, Key::SelectNextChar, kNextChar},
      {Key::MoveToPreviousChar, Key::SelectPreviousChar, kPrevChar},
      {Key::MoveToNextWord, Key::SelectNextWord, kNextWord},
      {Key::MoveToPreviousWord, Key::SelectPreviousWord, kPrevWord},
      {Key::MoveToNextLine, Key::SelectNextLine, kDown},
      {Key::MoveToPreviousLine, Key::SelectPreviousLine, kUp},
      {Key::MoveToNextPage, Key::SelectNextPage, kPageDown},
      {Key::MoveToPreviousPage, Key::SelectPreviousPage, kPageUp},
      {Key::MoveToStartOfLine, Key::SelectStartOfLine, kHome},
      {Key::MoveToEndOfLine, Key::SelectEndOfLine, kEnd},
      {Key::MoveToStartOfDocument, Key::SelectStartOfDocument, kTop},
      {Key::MoveToEndOfDocument, Key::SelectEndOfDocument, kBottom},
  };
  for (const Motion& motion : motions) {
    const bool extend = event->matches(motion.select);
    if (!extend && !event->matches(motion.move)) continue;
    // Without Shift a selection collapses to its end in the direction moved, as in the editor.
    const bool collapse = !extend && anchor_ != caret_;
    const std::size_t first = SelStart();
    const std::size_t last = first + SelLength();
    // Home and End go by display rows, so in a long line they stop at the ends of the current
    // piece.
    const Row row = rows_.At(rows_.RowOf(caret_));
    switch (motion.kind) {
      case kNextChar:
        // collapse is used by the two character moves; the others start from the caret even with a
        // selection.
        MoveCaret(collapse ? last : NextOffset(caret_, QTextLayout::SkipCharacters), extend);
        break;
      case kPrevChar:
        MoveCaret(collapse ? first : PreviousOffset(caret_, QTextLayout::SkipCharacters), extend);
        break;
      case kNextWord:
        MoveCaret(NextOffset(caret_, QTextLayout::SkipWords), extend);
        break;
      case kPrevWord:
        MoveCaret(PreviousOffset(caret_, QTextLayout::SkipWords), extend);
        break;
      case kDown:
      case kUp:
        MoveCaret(OffsetRowsAway(caret_, motion.kind == kDown ? 1 : -1), extend, true);
        break;
      case kPageDown:
      case kPageUp: {
        const long long rows = motion.kind == kPageDown ? page : -page;
        const std::size_t to = OffsetRowsAway(caret_, rows);
        QScrollBar* vertical = verticalScrollBar();
        // Scrolls by as many rows as the caret moves, so it keeps its place in the window;
        // MoveCaret then scrolls only if it is still outside.
        vertical->setValue(vertical->value() + static_cast<int>(rows));
        MoveCaret(to, extend, true);
        break;
      }
      case kHome:
        MoveCaret(row.start, extend);
        break;
      case kEnd:
        MoveCaret(row.start + row.length, extend);
        break;
      case kTop:
        MoveCaret(0, extend);
        break;
      case kBottom:
        MoveCaret(text_->size(), extend);
        break;
    }
    return true;
  }
  return false;
}

void LargeTextView::keyPressEvent(QKeyEvent* event) {
  // Copy, SelectAll and the moves come before the test for text, because a key with Ctrl can carry
  // a control character as its text.
  if (event->matches(QKeySequence::Copy)) {
    Copy();
  } else if (event->matches(QKeySequence::SelectAll)) {
    SelectAll();
  } else if (Move(event)) {
  } else if (!event->text().isEmpty() || event->key() == Qt::Key_Backspace ||
             event->key() == Qt::Key_Delete || event->key() == Qt::Key_Tab ||
             event->key() == Qt::Key_Backtab) {
    // Typing, deleting and the editor's Tab change nothing here: the page is read-only.
  } else {
    event->ignore();
    return;
  }
  event->accept();
}

void LargeTextView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    MoveCaret(OffsetAt(event->position().toPoint()),
              event->modifiers().testFlag(Qt::ShiftModifier));
    dragging_ = true;
  }
  event->accept();
  // Sent after any caret move, so a receiver sees the new position.
  emit MouseDown(event->button());
}

void LargeTextView::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_ || !event->buttons().testFlag(Qt::LeftButton)) return;
  QPoint point = event->position().toPoint();
  // Dragged past the top or bottom: the view scrolls on, a row at a time.
  QScrollBar* vertical = verticalScrollBar();
  if (point.y() < 0) vertical->setValue(vertical->value() - 1);
  if (point.y() >= viewport()->height()) vertical->setValue(vertical->value() + 1);
  point.setY(std::clamp(point.y(), 0, viewport()->height() - 1));
  MoveCaret(OffsetAt(point), true);
}

void LargeTextView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) dragging_ = false;
}

// Takes the word that starts at or contains the nearest gap: in "ab cd" unit 4 is no boundary, so
// from goes back to 3 and to becomes 5. At the row's end there is no next boundary, both are the
// row's length and nothing is selected.
void LargeTextView::SelectWordAt(const QPoint& point) {
  const Shown shown = Show(RowAtY(point.y()));
  const int unit = shown.layout->lineAt(0).xToCursor(point.x() - Left());
  QTextBoundaryFinder words(QTextBoundaryFinder::Word, shown.text);
  words.setPosition(unit);
  const qsizetype from = words.isAtBoundary() ? unit : words.toPreviousBoundary();
  words.setPosition(std::max<qsizetype>(from, 0));
  qsizetype to = words.toNextBoundary();
  if (to < 0) to = shown.text.size();
  anchor_ = OffsetInRow(shown, static_cast<int>(std::max<qsizetype>(from, 0)));
  caret_ = OffsetInRow(shown, static_cast<int>(to));
  column_.reset();
  viewport()->update();
}

// Qt sends this event in place of the second press, so MouseDown is emitted here too. dragging_
// stays false, and moving on with the button held leaves the word selected.
void LargeTextView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) SelectWordAt(event->position().toPoint());
  event->accept();
  emit MouseDown(event->button());
}

void LargeTextView::contextMenuEvent(QContextMenuEvent* event) {
  event->accept();
  emit ContextMenuAsked(event->globalPos());
}

// The caret and the highlight colour depend on the focus, so a change has to repaint.
void LargeTextView::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  viewport()->update();
}

void LargeTextView::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
}

}  // namespace qel
