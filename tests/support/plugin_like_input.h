#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QMouseEvent>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/prompts.h"
#include "support/scripted_prompts.h"
#include "text/sjis_literal.h"

namespace qel::test {

// Input-method text delivered as Qt's ibus plugin delivers it, and one step harder. The text is
// shown as pre-edit, then committed. When a message box takes the focus from the field, the
// plugin commits the text it still holds into the field once more; it forgets the text only
// after the commit event has returned. Here the text is committed again whenever a box opens,
// also after that: a commit that arrives while the field's box stands must not open another.
class PluginLikeInput : public Prompts {
 public:
  // Installs itself in front of the scripted prompts, whose boxes now take the focus.
  PluginLikeInput(QWidget* field, ScriptedPrompts& prompts) : field_(field), prompts_(prompts) {
    SetPrompts(this);
  }
  ~PluginLikeInput() override { SetPrompts(&prompts_); }

  void Commit(const QString& text) {
    QInputMethodEvent preedit(text, {});
    Send(preedit);
    last_ = text;
    QInputMethodEvent commit;
    commit.setCommitString(text);
    Send(commit);
  }

  // The most input-method events under way at once: more than one is the endless recursion of
  // a box opened inside the event.
  int deepest = 0;

  int ShowMessage(QWidget* owner, const std::string& text, MsgIcon icon, MsgButtons buttons,
                  int defaultButton) override {
    if (!last_.isEmpty()) {
      QInputMethodEvent again;
      again.setCommitString(last_);
      Send(again);
    }
    return prompts_.ShowMessage(owner, text, icon, buttons, defaultButton);
  }
  std::optional<std::string> OpenFileName(QWidget* owner,
                                          const FileDialogOptions& options) override {
    return prompts_.OpenFileName(owner, options);
  }
  std::optional<std::string> SaveFileName(QWidget* owner,
                                          const FileDialogOptions& options) override {
    return prompts_.SaveFileName(owner, options);
  }
  bool ConfirmChanges(QWidget* owner, const std::string& caption,
                      const std::vector<ChangeRow>& rows) override {
    return prompts_.ConfirmChanges(owner, caption, rows);
  }
  std::optional<QFont> ChooseFont(QWidget* owner, const QFont& initial) override {
    return prompts_.ChooseFont(owner, initial);
  }
  void PlaySound(Sound sound) override { prompts_.PlaySound(sound); }

 private:
  void Send(QInputMethodEvent& event) {
    // A few levels show the recursion; the test then fails instead of running out of stack.
    if (depth_ >= 4) return;
    ++depth_;
    deepest = std::max(deepest, depth_);
    QApplication::sendEvent(field_, &event);
    --depth_;
  }

  QWidget* field_;
  ScriptedPrompts& prompts_;
  QString last_;
  int depth_ = 0;
};

// Focus moved by a click while the input method composes text in from: the plugin commits its
// pre-edit into from before the focus leaves it, and the engine, told to reset, commits the same
// text once more, which reaches to, the control that has the focus by then.
inline void MoveFocusWhileComposing(QWidget* from, QWidget* to, const QString& text) {
  QInputMethodEvent preedit(text, {});
  QApplication::sendEvent(from, &preedit);
  QInputMethodEvent flushed;
  flushed.setCommitString(text);
  QApplication::sendEvent(from, &flushed);
  // Into another window the click activates it first; the commit arrives once it has the focus.
  if (to->window() != from->window()) to->activateWindow();
  to->setFocus(Qt::MouseFocusReason);
  for (int turn = 0; turn < 100 && !to->hasFocus(); ++turn) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  QInputMethodEvent cleared;
  QApplication::sendEvent(to, &cleared);
  QInputMethodEvent again;
  again.setCommitString(text);
  QApplication::sendEvent(to, &again);
}

// A click at point of target (the control or its viewport) while the input method composes text
// in field: the press commits the pre-edit and moves the caret; the engine, told to reset,
// commits the same text once more, now at the new caret.
inline void ClickWhileComposing(QWidget* field, QWidget* target, QPoint point,
                                const QString& text) {
  QInputMethodEvent preedit(text, {});
  QApplication::sendEvent(field, &preedit);
  const QPointF global = target->mapToGlobal(QPointF(point));
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(point), global, Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
  QInputMethodEvent flushed;
  flushed.setCommitString(text);
  QApplication::sendEvent(field, &flushed);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(point), global, Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(target, &release);
  QInputMethodEvent cleared;
  QApplication::sendEvent(field, &cleared);
  QInputMethodEvent again;
  again.setCommitString(text);
  QApplication::sendEvent(field, &again);
}

// Reconversion of the selection (the conversion key on selected text), as the engine does it: it
// reads the selection from the surrounding text, cursor and anchor the control reports, deletes
// it through a replacement relative to the cursor, shows it as pre-edit and its reading, and then
// commits chosen; Escape commits the text that was selected.
inline void Reconvert(QWidget* field, const QString& reading, const QString& chosen) {
  const int cursor = field->inputMethodQuery(Qt::ImCursorPosition).toInt();
  const int anchor = field->inputMethodQuery(Qt::ImAnchorPosition).toInt();
  const QString selected = field->inputMethodQuery(Qt::ImCurrentSelection).toString();
  QInputMethodEvent deletion;
  deletion.setCommitString(QString(), std::min(anchor - cursor, 0), std::abs(anchor - cursor));
  QApplication::sendEvent(field, &deletion);
  for (const QString& shown : {selected, reading}) {
    QInputMethodEvent preedit(shown, {});
    QApplication::sendEvent(field, &preedit);
  }
  QInputMethodEvent commit;
  commit.setCommitString(chosen);
  QApplication::sendEvent(field, &commit);
}

// What every text field does with the commits of that input method: a character that CP932
// cannot hold gives one message, once the event has returned, and nothing goes in; the pre-edit
// is gone and the field takes the next commit, "漢", which the caller then finds at the caret.
// The field has the focus; the prompts have shown nothing yet.
inline void ExpectOneMessagePerRefusedCommit(QWidget* field, ScriptedPrompts& prompts,
                                             const std::function<QString()>& text) {
  QApplication::processEvents();  // the field's final size, which places the caret
  const QString before = text();
  const QVariant caret = field->inputMethodQuery(Qt::ImCursorRectangle);
  PluginLikeInput input(field, prompts);
  // "#⃣" is "#" and U+20E3: the whole commit is refused, "#" too.
  for (const auto& [commit, name] : {std::pair{QStringLiteral("🍣"), "U+1F363"},
                                     std::pair{QStringLiteral("#\u20E3"), "U+20E3"}}) {
    SCOPED_TRACE(name);
    const std::size_t shown = prompts.messages.size();
    prompts.AnswerMessage(IdOk);
    input.Commit(commit);
    EXPECT_EQ(prompts.messages.size(), shown);
    QApplication::processEvents();
    ASSERT_EQ(prompts.messages.size(), shown + 1);
    EXPECT_EQ(prompts.messages.back().text,
              QEL_SJIS("文字 ") + name + QEL_SJIS(" は Shift-JIS で表せないため入力できません"));
    EXPECT_EQ(prompts.messages.back().icon, MsgIcon::Warning);
    EXPECT_EQ(input.deepest, 1);
    EXPECT_EQ(text(), before);
    EXPECT_EQ(field->inputMethodQuery(Qt::ImCursorRectangle), caret);
  }
  EXPECT_EQ(prompts.sounds, std::vector<Sound>(2, Sound::Default));
  input.Commit(QStringLiteral("漢"));
  QApplication::processEvents();
  EXPECT_EQ(prompts.messages.size(), 2u);
}

}  // namespace qel::test
