#include "platform/memo_links.h"

#include <QAbstractTextDocumentLayout>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

#include "platform/byte_memo.h"
#include "platform/large_text_view.h"
#include "platform/memo_text.h"
#include "platform/palette_follow.h"
#include "text/errors.h"
#include "text/link_scan.h"

namespace qel {
namespace {

// Marks the formats of links, which stand beside the input method's formats of its pre-edit.
constexpr int kLinkMark = QTextFormat::UserProperty + 1;

// A link of one line of the text area: where it stands in the line's UTF-16 units, and its bytes.
struct LineLink {
  int start = 0;
  int length = 0;
  std::string bytes;
};

std::vector<LineLink> LinksOfLine(const QString& line) {
  // A cheap test first: most lines hold no link.
  if (!line.contains(u'<')) return {};
  std::string bytes;
  try {
    bytes = DisplayToPage(line);
  } catch (const ConvertError&) {
    // Text that CP932 cannot hold is refused on entry; a line holding some shows no links.
    return {};
  }
  std::vector<LineLink> links;
  qsizetype unit = 0;
  std::size_t byte = 0;
  // From the last offset on, so that a long line is walked once.
  auto unitAt = [&](std::size_t target) {
    const QStringView rest = QStringView(line).mid(unit);
    const qsizetype more = LineUnitsForBytes(rest, static_cast<int>(target - byte));
    byte += static_cast<std::size_t>(LineBytes(rest, more));
    unit += more;
    return static_cast<int>(unit);
  };
  ForEachLink(bytes, [&](const Link& link) {
    const int start = unitAt(link.offset);
    const int end = unitAt(link.offset + link.length);
    links.push_back({start, end - start, bytes.substr(link.offset, link.length)});
  });
  return links;
}

}  // namespace

MemoLinks::MemoLinks(QPlainTextEdit* memo) : QObject(memo), memo_(memo) {
  linkFormat_.setForeground(ReadableLinkColour(*memo));
  linkFormat_.setFontUnderline(true);
  linkFormat_.setProperty(kLinkMark, true);
  brokenFormat_.setForeground(memo->palette().color(QPalette::Disabled, QPalette::Text));
  brokenFormat_.setUnderlineStyle(QTextCharFormat::DashUnderline);
  brokenFormat_.setProperty(kLinkMark, true);
  memo->viewport()->setMouseTracking(true);
  memo->viewport()->installEventFilter(this);
  memo->installEventFilter(this);
  // A page too large for the editor is drawn by a view of its own, which draws the links itself.
  if (const auto* byteMemo = qobject_cast<ByteMemo*>(memo)) {
    byteMemo_ = byteMemo;
    large_ = byteMemo->LargeView();
    large_->SetBrokenTest([this](const std::string& link) { return IsBroken(link); });
    large_->viewport()->setMouseTracking(true);
    large_->viewport()->installEventFilter(this);
    large_->installEventFilter(this);
  }
}

QWidget* MemoLinks::Surface() const {
  return byteMemo_ ? byteMemo_->TextSurface() : memo_->viewport();
}

std::optional<std::string> MemoLinks::LinkAt(const QPoint& point) const {
  if (Surface() != memo_->viewport()) return large_->LinkAt(point);
  const QTextCursor cursor = memo_->cursorForPosition(point);
  const QRect caret = memo_->cursorRect(cursor);
  if (point.y() < caret.top() || point.y() > caret.bottom()) return std::nullopt;
  // The nearest caret position lies before or after the character under the point.
  const int unit = cursor.positionInBlock() - (point.x() < caret.left() ? 1 : 0);
  for (const LineLink& link : LinksOfLine(cursor.block().text())) {
    if (unit >= link.start && unit < link.start + link.length) return link.bytes;
  }
  return std::nullopt;
}

void MemoLinks::SetBrokenTest(BrokenTest test) {
  brokenTest_ = std::move(test);
  ForgetLinkEnds();
}

void MemoLinks::ForgetLinkEnds() {
  broken_.clear();
  memo_->viewport()->update();
  if (large_) large_->viewport()->update();
}

bool MemoLinks::IsBroken(const std::string& link) const {
  if (!brokenTest_) return false;
  auto found = broken_.find(link);
  if (found == broken_.end()) found = broken_.emplace(link, brokenTest_(link)).first;
  return found->second;
}

bool MemoLinks::eventFilter(QObject* watched, QEvent* event) {
  if (watched == memo_ || watched == large_) {
    // A theme switched while the program runs: the links are drawn again in the new colour.
    if (event->type() == QEvent::PaletteChange) {
      linkFormat_.setForeground(ReadableLinkColour(*memo_));
      memo_->viewport()->update();
    }
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
      if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Control) {
        UpdatePointer(Surface()->mapFromGlobal(QCursor::pos()), event->type() == QEvent::KeyPress);
      }
    }
    return false;
  }
  switch (event->type()) {
    case QEvent::Paint:
      if (watched == memo_->viewport()) FormatVisibleLines();
      break;
    case QEvent::MouseMove: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      UpdatePointer(mouse->position().toPoint(), mouse->modifiers().testFlag(Qt::ControlModifier));
      break;
    }
    case QEvent::Leave:
      UpdatePointer({}, false);
      break;
    case QEvent::MouseButtonPress: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton || !mouse->modifiers().testFlag(Qt::ControlModifier)) {
        break;
      }
      if (const auto link = LinkAt(mouse->position().toPoint())) {
        emit LinkClicked(*link);
        return true;
      }
      break;
    }
    default:
      break;
  }
  return false;
}

void MemoLinks::FormatVisibleLines() {
  const int bottom = memo_->viewport()->height();
  QAbstractTextDocumentLayout* const layout = memo_->document()->documentLayout();
  QTextBlock block = memo_->cursorForPosition(QPoint(0, 0)).block();
  // Each line is formatted before it is laid out, and laid out once: the paint takes it as it is.
  // Its top is where the one before it ends, as the editor stacks them.
  qreal top = memo_->cursorRect(QTextCursor(block)).top();
  for (; block.isValid() && top <= bottom; block = block.next()) {
    FormatLine(block);
    top += layout->blockBoundingRect(block).height();
  }
}

void MemoLinks::FormatLine(const QTextBlock& block) {
  QTextLayout* layout = block.layout();
  if (!layout) return;
  // A composition in the line shows its pre-edit inside the line's text, with the input method's
  // formats: they stay, and the links from the pre-edit on stand that much further.
  QList<QTextLayout::FormatRange> ranges;
  for (const QTextLayout::FormatRange& range : layout->formats()) {
    if (!range.format.hasProperty(kLinkMark)) ranges.append(range);
  }
  const int preedit = static_cast<int>(layout->preeditAreaText().size());
  const int at = preedit > 0 ? layout->preeditAreaPosition() : INT_MAX;
  for (const LineLink& link : LinksOfLine(block.text())) {
    const QTextCharFormat& format = IsBroken(link.bytes) ? brokenFormat_ : linkFormat_;
    const int end = link.start + link.length;
    if (link.start < at) ranges.append({link.start, std::min(end, at) - link.start, format});
    if (end > at) {
      const int from = std::max(link.start, at);
      ranges.append({from + preedit, end - from, format});
    }
  }
  std::sort(ranges.begin(), ranges.end(),
            [](const auto& a, const auto& b) { return a.start < b.start; });
  if (layout->formats() == ranges) return;
  // The lines are dropped, to be laid out again before they are drawn.
  layout->setFormats(ranges);
  // The document takes note of the change now, not with the next edit; the paint under way
  // draws the line anew, so the update the layout asks for would only paint it once more.
  const QSignalBlocker quiet(memo_->document()->documentLayout());
  memo_->document()->markContentsDirty(block.position(), block.length());
}

void MemoLinks::UpdatePointer(const QPoint& point, bool control) {
  QWidget* const surface = Surface();
  const bool hand = control && surface->rect().contains(point) && LinkAt(point);
  // Set only when it changes: setting it anew on every move costs the window system a request.
  const Qt::CursorShape shape = hand ? Qt::PointingHandCursor : Qt::IBeamCursor;
  if (surface->cursor().shape() != shape) surface->setCursor(shape);
}

}  // namespace qel
