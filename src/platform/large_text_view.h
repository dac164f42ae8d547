#pragma once

#include <QAbstractScrollArea>
#include <QString>
#include <QTextLayout>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "text/display_rows.h"

namespace qel {

// A read-only view of a page too large for the editor: only the rows on screen are decoded and
// drawn, straight from the bytes, as the text area shows them (lone CR, lone LF and NUL as
// control pictures, stray bytes as the codec's reserved code points). The caret, the selection
// and the links are byte offsets; keys and the mouse move and select as in the text area, and
// nothing edits.
class LargeTextView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit LargeTextView(QWidget* parent = nullptr);

  // Shows text, which the caller keeps alive and unchanged while it is shown (nullptr: nothing);
  // a line longer than longLine bytes is shown in pieces of pieceBytes. Caret at the start,
  // nothing selected, scrolled to the top.
  void SetText(const std::string* text, std::size_t longLine, std::size_t pieceBytes);

  std::size_t SelStart() const;
  std::size_t SelLength() const;
  std::string SelText() const;
  // Selects from anchor to caret, both moved to the text and back to a character start.
  void Select(std::size_t anchor, std::size_t caret);
  void SelectAll();
  // The selection on the clipboard, in the form the text area gives it.
  void Copy() const;
  void ScrollCaretIntoView();

  // The link under a point of the viewport, as the bytes of its text.
  std::optional<std::string> LinkAt(const QPoint& point) const;
  // Says whether a link leads nowhere (drawn greyed with a dashed underline).
  using BrokenTest = std::function<bool(const std::string& link)>;
  void SetBrokenTest(BrokenTest test);

 signals:
  void MouseDown(Qt::MouseButton button);
  void ContextMenuAsked(const QPoint& globalPos);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  using Row = DisplayRows::Row;
  // A row decoded and laid out in the view's font.
  struct Shown {
    Row row;
    QString text;
    std::unique_ptr<QTextLayout> layout;
  };
  Shown Show(std::size_t index) const;
  std::string_view Bytes(const Row& row) const;
  int RowHeight() const;
  int VisibleRows() const;
  // The viewport's x of a row's left edge, and the row index of a viewport y.
  int Left() const;
  std::size_t RowAtY(int y) const;
  // The byte offset nearest to a point of the viewport.
  std::size_t OffsetAt(const QPoint& point) const;
  std::size_t OffsetInRow(const Shown& shown, int unit) const;
  int UnitInRow(const Shown& shown, std::size_t offset) const;
  // offset moved into the text and back to a character start (off a CR LF's LF).
  std::size_t CharStart(std::size_t offset) const;
  void MoveCaret(std::size_t to, bool extend, bool keepColumn = false);
  bool Move(QKeyEvent* event);
  std::size_t NextOffset(std::size_t from, QTextLayout::CursorMode mode) const;
  std::size_t PreviousOffset(std::size_t from, QTextLayout::CursorMode mode) const;
  std::size_t OffsetRowsAway(std::size_t from, long long rows);
  void SelectWordAt(const QPoint& point);
  void UpdateScrollBars();

  const std::string* text_ = nullptr;
  DisplayRows rows_;
  std::size_t anchor_ = 0;
  std::size_t caret_ = 0;
  // The caret's x, kept while moving up and down.
  std::optional<int> column_;
  bool dragging_ = false;
  BrokenTest brokenTest_;
};

}  // namespace qel
