#include "platform/byte_line_edit.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <algorithm>

#include "platform/input_refusal.h"
#include "platform/qt_text.h"

namespace qel {
namespace {

constexpr char16_t kFullWidthAt = u'\uFF20';

// What may go into a title: "@" as "＠", and a pasted text only up to its first line break, as
// in the system's one-line edit field (a line break would end the title's header line).
QString TitleInput(QString text) {
  const auto isBreak = [](QChar c) {
    return c == u'\r' || c == u'\n' || c == QChar::ParagraphSeparator;
  };
  const qsizetype lineBreak = std::find_if(text.cbegin(), text.cend(), isBreak) - text.cbegin();
  text.truncate(lineBreak);
  text.replace(QChar(u'@'), QChar(kFullWidthAt));
  return text;
}

}  // namespace

ByteLineEdit::ByteLineEdit(QWidget* parent) : QLineEdit(parent) {
  // textEdited comes before textChanged: accepted_ still holds the text before the edit.
  connect(this, &QLineEdit::textEdited, this, &ByteLineEdit::TextEdited);
  connect(this, &QLineEdit::textChanged, this, [this] { accepted_ = text(); });
}

std::string ByteLineEdit::Text() const { return FromQString(text()); }

void ByteLineEdit::SetText(const std::string& text) {
  setText(ToQString(text));
  setCursorPosition(0);
  SetModified(false);
}

bool ByteLineEdit::Modified() const { return isModified(); }

void ByteLineEdit::SetModified(bool modified) {
  modified_ = modified;
  setModified(modified);
}

void ByteLineEdit::keyPressEvent(QKeyEvent* event) {
  if (!InsertsText(*event)) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  if (const auto refused = FirstRefusedChar(event->text())) {
    event->accept();
    RefuseInput(this, *refused);
    return;
  }
  QKeyEvent fixed(event->type(), event->key(), event->modifiers(), TitleInput(event->text()),
                  event->isAutoRepeat(), event->count());
  QLineEdit::keyPressEvent(&fixed);
  event->setAccepted(fixed.isAccepted());
}

void ByteLineEdit::inputMethodEvent(QInputMethodEvent* event) {
  if (!composition_.Accepts(*event) || RefusesCommit(this, event)) {
    event->accept();
    QInputMethodEvent cleared;
    QLineEdit::inputMethodEvent(&cleared);
    return;
  }
  if (NamesItsOwnRange(*event)) deselect();
  QInputMethodEvent fixed(event->preeditString(), event->attributes());
  fixed.setCommitString(TitleInput(event->commitString()), event->replacementStart(),
                        event->replacementLength());
  QLineEdit::inputMethodEvent(&fixed);
  event->setAccepted(fixed.isAccepted());
}

void ByteLineEdit::focusInEvent(QFocusEvent* event) {
  composition_.FocusIn();
  QLineEdit::focusInEvent(event);
}

void ByteLineEdit::focusOutEvent(QFocusEvent* event) {
  composition_.FocusOut(*event);
  QLineEdit::focusOutEvent(event);
}

void ByteLineEdit::mousePressEvent(QMouseEvent* event) {
  composition_.MousePress();
  QLineEdit::mousePressEvent(event);
}

void ByteLineEdit::TextEdited() {
  if (fixing_) return;
  const QString now = text();
  // The part the edit put in: what lies between the unchanged start and the unchanged end.
  qsizetype prefix = 0;
  const qsizetype shorter = std::min(now.size(), accepted_.size());
  while (prefix < shorter && now[prefix] == accepted_[prefix]) ++prefix;
  qsizetype suffix = 0;
  while (suffix < shorter - prefix &&
         now[now.size() - 1 - suffix] == accepted_[accepted_.size() - 1 - suffix]) {
    ++suffix;
  }
  const QString inserted = now.mid(prefix, now.size() - prefix - suffix);
  fixing_ = true;
  if (const auto refused = FirstRefusedChar(inserted)) {
    const int back = static_cast<int>(prefix);
    setText(accepted_);
    setCursorPosition(back);
    // Nothing went in: the flag stays as it was before the refused edit.
    setModified(modified_);
    fixing_ = false;
    RefuseInput(this, *refused, true);
    return;
  }
  if (const QString fixed = TitleInput(inserted); fixed != inserted) {
    setText(now.left(prefix) + fixed + now.right(suffix));
    setCursorPosition(static_cast<int>(prefix + fixed.size()));
  }
  fixing_ = false;
  // Set for good: Qt's own flag clears again when an undo gets back to the state it was set at.
  modified_ = true;
  setModified(true);
}

}  // namespace qel
