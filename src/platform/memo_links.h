#pragma once

#include <QObject>
#include <QPoint>
#include <QTextCharFormat>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

class QPlainTextEdit;
class QTextBlock;

namespace qel {

class ByteMemo;
class LargeTextView;

// The links of the text area as the user sees and follows them: drawn in the link colour and
// underlined, followed by Ctrl + left click, with the pointing hand over them while Ctrl is held.
// Only the lines on screen are looked at, each time the text area paints, so a page of any size
// costs the same. Links that lead nowhere are drawn greyed with a dashed underline.
class MemoLinks : public QObject {
  Q_OBJECT

 public:
  explicit MemoLinks(QPlainTextEdit* memo);

  // The link under a point of the text area's viewport, as the bytes of its text.
  std::optional<std::string> LinkAt(const QPoint& point) const;

  // Says whether a link (its bytes) leads nowhere. Each link's answer is kept until
  // ForgetLinkEnds: the test may look at files.
  using BrokenTest = std::function<bool(const std::string& link)>;
  void SetBrokenTest(BrokenTest test);
  // The pages or files may have changed: links are tested again when next drawn.
  void ForgetLinkEnds();
  // Whether the link is drawn as one that leads nowhere.
  bool IsBroken(const std::string& link) const;

 signals:
  // Ctrl + left click on a link; link is its text (CP932).
  void LinkClicked(const std::string& link);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormatVisibleLines();
  void FormatLine(const QTextBlock& block);
  void UpdatePointer(const QPoint& point, bool control);
  // The widget the text is drawn on: the editor's viewport, or the large view's.
  QWidget* Surface() const;

  QPlainTextEdit* memo_;
  const ByteMemo* byteMemo_ = nullptr;
  LargeTextView* large_ = nullptr;
  QTextCharFormat linkFormat_;
  QTextCharFormat brokenFormat_;
  BrokenTest brokenTest_;
  mutable std::unordered_map<std::string, bool> broken_;
};

}  // namespace qel
