#pragma once

#include <QObject>
#include <QPoint>
#include <QTextCharFormat>
#include <optional>
#include <string>

class QPlainTextEdit;
class QTextBlock;

namespace qel {

// The links of the text area as the user sees and follows them: drawn in the link colour and
// underlined, followed by Ctrl + left click, with the pointing hand over them while Ctrl is held.
// Only the lines on screen are looked at, each time the text area paints, so a page of any size
// costs the same.
class MemoLinks : public QObject {
  Q_OBJECT

 public:
  explicit MemoLinks(QPlainTextEdit* memo);

  // The link under a point of the text area's viewport, as the bytes of its text.
  std::optional<std::string> LinkAt(const QPoint& point) const;

 signals:
  // Ctrl + left click on a link; link is its text (CP932).
  void LinkClicked(const std::string& link);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormatVisibleLines();
  void FormatLine(const QTextBlock& block);
  void UpdatePointer(const QPoint& point, bool control);

  QPlainTextEdit* memo_;
  QTextCharFormat linkFormat_;
  bool handShown_ = false;
};

}  // namespace qel
