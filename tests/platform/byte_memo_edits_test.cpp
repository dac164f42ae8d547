#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QSyntaxHighlighter>
#include <QTest>
#include <QTextDocument>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/byte_memo.h"
#include "support/key_input.h"
#include "support/scripted_prompts.h"
#include "text/sjis_literal.h"
#include "text/splice.h"

namespace qel {
namespace {

using test::PressKey;
using test::ScriptedPrompts;
using test::Type;

// Formats every "a" of a line, as a link highlighter formats links: the document reports each
// line it formats as replaced.
class LetterHighlighter : public QSyntaxHighlighter {
 public:
  using QSyntaxHighlighter::QSyntaxHighlighter;

 protected:
  void highlightBlock(const QString& text) override {
    QTextCharFormat format;
    format.setFontUnderline(true);
    for (qsizetype i = text.indexOf(u'a'); i >= 0; i = text.indexOf(u'a', i + 1)) {
      setFormat(static_cast<int>(i), 1, format);
    }
  }
};

// The edits reported, applied to a copy of the text as the program's history would apply them.
class ByteMemoEdits : public testing::Test {
 protected:
  ByteMemoEdits() {
    memo.resize(300, 200);
    memo.show();
    QObject::connect(&memo, &ByteMemo::DocumentSwapped,
                     [this](QTextDocument* document) { highlighter.setDocument(document); });
    highlighter.setDocument(memo.document());
    QObject::connect(&memo, &ByteMemo::Edited,
                     [this](const std::vector<Splice>& splices, EditKind kind) {
                       ++reports;
                       kinds.push_back(kind);
                       for (const Splice& splice : splices) {
                         EXPECT_FALSE(splice.Empty());
                         EXPECT_TRUE(ApplySplice(mirror, splice))
                             << "offset " << splice.offset << " of " << mirror.size();
                       }
                     });
  }
  void Set(const std::string& text) {
    memo.SetText(text);
    mirror = text;
    // The highlighter's first pass comes from the event loop.
    QApplication::processEvents();
    reports = 0;
    kinds.clear();
  }
  void SendInputMethod(const QString& preedit, const QString& commit, int start = 0,
                       int length = 0) {
    QInputMethodEvent event(preedit, {});
    event.setCommitString(commit, start, length);
    QApplication::sendEvent(&memo, &event);
  }
  void Drop(const QMimeData* data, QPoint at) {
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(memo.viewport(), &enter);
    QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(memo.viewport(), &drop);
  }

  ScriptedPrompts prompts;
  ByteMemo memo;
  LetterHighlighter highlighter{static_cast<QTextDocument*>(nullptr)};
  std::string mirror;
  int reports = 0;
  std::vector<EditKind> kinds;
};

// Lone CR, lone LF, NUL, bytes that are no character (0x80, 0xA0, 0xFD, a lead byte before CR LF
// and at the end), double-byte characters and a sequence that shows with a variation selector.
const std::string kAwkward = std::string("\x82\xA0\x80\xA0\xFD", 5) + "a\rb\nc" +
                             std::string("\0d", 2) + "\r\r\n\n\r" + "\r\n\xED\x40\x87\x90" +
                             "aa\x81\r\n" + QEL_SJIS("漢字") + "\r\n\r\n\x88\x9F\x81";

// What a cut or copy in a text area gives.
QMimeData* PageBytes(const std::string& bytes) {
  auto* data = new QMimeData;
  data->setText(QStringLiteral("?"));
  data->setData(QStringLiteral("application/x-qel-page-bytes"), QByteArray::fromStdString(bytes));
  return data;
}

// Every kind of user edit at random places of an awkward text: each action that changes the text
// is reported once, and the splices take the text before to exactly the text after.
TEST_F(ByteMemoEdits, RandomEditsAreReportedAsSplicesThatGiveTheText) {
  const QString typed[] = {QStringLiteral("x"), QStringLiteral("漢"),
                           QStringLiteral("ｶ"), QStringLiteral("\t"),
                           QStringLiteral("a"), QString(QChar(0x7E8A)) + QChar(0xFE00)};
  const std::string pasted[] = {std::string("\r"),
                                std::string("\n"),
                                std::string("\0", 1),
                                std::string("\x80\xFD", 2),
                                "\r\n",
                                "a\r\n" + QEL_SJIS("かな"),
                                std::string("\n\r"),
                                std::string("\xED\x40", 2)};
  for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    std::mt19937 random(seed);
    ByteMemo fresh;
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    Set(kAwkward);
    for (int step = 0; step < 250; ++step) {
      const std::string before = memo.Text();
      const int size = static_cast<int>(before.size());
      memo.SetSelection(pick(size + 1), pick(3) == 0 ? pick(6) : 0);
      ASSERT_EQ(reports, 0);
      const int action = pick(12);
      SCOPED_TRACE(testing::Message() << "seed " << seed << " step " << step << " action " << action
                                      << " at " << memo.SelStart() << "+" << memo.SelLength());
      switch (action) {
        case 0:
        case 1:
          Type(&memo, typed[pick(std::size(typed))]);
          break;
        case 2:
          PressKey(&memo, pick(2) ? Qt::Key_Backspace : Qt::Key_Delete,
                   pick(4) == 0 ? Qt::ControlModifier : Qt::NoModifier);
          break;
        case 3:
          PressKey(&memo, Qt::Key_Return);
          break;
        case 4:  // a composition, then its commit, perhaps replacing text around the caret
          SendInputMethod(QStringLiteral("かん"), QString());
          SendInputMethod(QStringLiteral("かんじ"), QString());
          SendInputMethod(QString(), pick(2) ? QStringLiteral("漢字") : QStringLiteral("a"),
                          pick(2) ? 0 : pick(5) - 2, pick(2) ? 0 : pick(3));
          break;
        case 5:
          QApplication::clipboard()->setMimeData(PageBytes(pasted[pick(std::size(pasted))]));
          PressKey(&memo, Qt::Key_V, Qt::ControlModifier);
          break;
        case 6:
          QApplication::clipboard()->setText(QStringLiteral("p\nq"));
          memo.paste();
          break;
        case 7:
          if (pick(2)) {
            memo.cut();
          } else {
            PressKey(&memo, Qt::Key_X, Qt::ControlModifier);
          }
          break;
        case 8: {
          std::unique_ptr<QMimeData> data(PageBytes(pasted[pick(std::size(pasted))]));
          Drop(data.get(), QPoint(pick(250), pick(150)));
          break;
        }
        case 9:
          memo.ReplaceSelection(pasted[pick(std::size(pasted))]);
          break;
        case 10: {  // the program's own change is not reported
          const std::size_t at = static_cast<std::size_t>(pick(size + 1));
          const Splice splice{at, before.substr(at, static_cast<std::size_t>(pick(4))),
                              pasted[pick(std::size(pasted))]};
          ASSERT_TRUE(memo.ApplySplices({splice}));
          ApplySplice(mirror, splice);
          EXPECT_EQ(reports, 0);
          break;
        }
        default:
          PressKey(&memo, Qt::Key_Right, Qt::ShiftModifier);
          break;
      }
      QApplication::processEvents();
      const std::string after = memo.Text();
      ASSERT_EQ(mirror, after);
      // Shown as a fill shows the bytes: a reload would show the same.
      fresh.SetText(after);
      ASSERT_EQ(memo.document()->toRawText(), fresh.document()->toRawText());
      // A composition started over a selection takes the selection away first, and its commit
      // may put back what it took.
      if (action == 4) {
        EXPECT_LE(reports, 2);
      } else if (action != 10) {
        EXPECT_EQ(reports, after == before ? 0 : 1);
      }
      reports = 0;
    }
  }
  EXPECT_TRUE(prompts.messages.empty());
}

struct KindCase {
  const char* name;
  std::string text;
  int start, length;
  std::function<void(ByteMemo&)> edit;
  EditKind kind;
};

TEST_F(ByteMemoEdits, EditsAreTypingDeletingOrOther) {
  auto type = [](const QString& text) { return [text](ByteMemo& memo) { Type(&memo, text); }; };
  auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    return [key, modifiers](ByteMemo& memo) { PressKey(&memo, key, modifiers); };
  };
  auto commit = [](const QString& text, int start, int length) {
    return [=](ByteMemo& memo) {
      QInputMethodEvent event;
      event.setCommitString(text, start, length);
      QApplication::sendEvent(&memo, &event);
    };
  };
  const std::string text = QEL_SJIS("漢字") + "ab\r\ncd";
  const KindCase cases[] = {
      {"letter", text, 2, 0, type(QStringLiteral("x")), EditKind::Typing},
      {"kanji", text, 6, 0, type(QStringLiteral("仮")), EditKind::Typing},
      {"over a selection", text, 0, 2, type(QStringLiteral("x")), EditKind::Other},
      {"line break", text, 2, 0, press(Qt::Key_Return), EditKind::Other},
      {"input method commit", text, 4, 0, commit(QStringLiteral("かな"), 0, 0), EditKind::Typing},
      {"reconversion", text, 4, 0, commit(QStringLiteral("感じ"), -2, 2), EditKind::Other},
      {"backspace over kanji", text, 4, 0, press(Qt::Key_Backspace), EditKind::Deleting},
      {"delete of a line end", text, 6, 0, press(Qt::Key_Delete), EditKind::Deleting},
      {"delete of a selection", text, 0, 4, press(Qt::Key_Delete), EditKind::Other},
      {"word deleted", text, 6, 0, press(Qt::Key_Backspace, Qt::ControlModifier), EditKind::Other},
      {"paste", text, 0, 0,
       [](ByteMemo& memo) {
         QApplication::clipboard()->setText(QStringLiteral("x"));
         memo.paste();
       },
       EditKind::Other},
      {"replacement", text, 0, 0, [](ByteMemo& memo) { memo.ReplaceSelection("x"); },
       EditKind::Other},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    Set(c.text);
    memo.SetSelection(c.start, c.length);
    c.edit(memo);
    ASSERT_EQ(kinds.size(), 1u);
    EXPECT_EQ(kinds[0], c.kind);
    EXPECT_EQ(mirror, memo.Text());
  }
}

// Filling, swapping kept documents, wrapping, fonts, highlighting and an input method's
// composition change no byte.
TEST_F(ByteMemoEdits, OnlyChangesOfTheBytesAreReported) {
  std::string page;
  for (int i = 0; i < 200; ++i) page += "aaa" + QEL_SJIS("行") + "\r\n";
  memo.SetText(page, 1);
  memo.SetText(kAwkward, 2);
  memo.SetText(page, 1);
  memo.SetWordWrap(true);
  memo.setFont(QFont(QStringLiteral("Monospace"), 18));
  highlighter.rehighlight();
  memo.SetSelection(30, 0);
  QInputMethodEvent preedit(QStringLiteral("かな"), {});
  QApplication::sendEvent(&memo, &preedit);
  QInputMethodEvent cancel;
  QApplication::sendEvent(&memo, &cancel);
  QApplication::processEvents();
  EXPECT_EQ(reports, 0);
  EXPECT_FALSE(memo.Modified());
  // The kept document follows: its bytes are the ones the edits start from.
  mirror = page;
  Type(&memo, QStringLiteral("x"));
  memo.SetSelection(memo.SelStart() + 1, 6);
  PressKey(&memo, Qt::Key_Delete);
  EXPECT_EQ(reports, 2);
  EXPECT_EQ(mirror, memo.Text());
}

TEST_F(ByteMemoEdits, ApplySplicesChangesTheTextAsTheProgramDoes) {
  std::string page;
  for (int i = 0; i < 300; ++i) page += QEL_SJIS("行") + std::to_string(i) + "\r\n";
  memo.SetText(page, 1);
  QTextDocument* const document = memo.document();
  // The second splice's offset is in the text the first left: "0" became "zero".
  const std::size_t at = page.find(QEL_SJIS("行") + "250") + 3 + 2;
  const std::vector<Splice> splices = {{2, "0", "zero"}, {at, "2", "\r\r\n\n"}};
  ASSERT_TRUE(memo.ApplySplices(splices));
  std::string expected = page;
  for (const Splice& splice : splices) ASSERT_TRUE(ApplySplice(expected, splice));
  EXPECT_EQ(memo.Text(), expected);
  EXPECT_EQ(memo.document(), document);
  EXPECT_TRUE(memo.Modified());
  EXPECT_EQ(reports, 0);
  EXPECT_EQ(memo.SelStart(), static_cast<int>(at + 4));
  EXPECT_EQ(memo.SelLength(), 0);
  EXPECT_GT(memo.verticalScrollBar()->value(), 0);
  // A CR LF made and one cut in two show as a fresh fill shows them: the lines are the same.
  // "\r\n行zero\r\n…" after the first two; the third cuts the CR LF after "zero".
  const std::vector<Splice> lineEnds = {{0, "", "\n"}, {0, "", "\r"}, {8, "\r", ""}};
  ASSERT_TRUE(memo.ApplySplices(lineEnds));
  for (const Splice& splice : lineEnds) ASSERT_TRUE(ApplySplice(expected, splice));
  EXPECT_EQ(memo.Text(), expected);
  ByteMemo fresh;
  fresh.SetText(expected);
  EXPECT_EQ(memo.document()->toRawText(), fresh.document()->toRawText());

  // A splice that does not fit changes nothing, also when the ones before it fit.
  for (const std::vector<Splice>& misfit :
       std::vector<std::vector<Splice>>{{{0, "", "x"}, {expected.size() + 2, "", "y"}},
                                        {{0, "\r\n", "x"}, {1, "q", ""}},
                                        {{expected.size(), "z", ""}}}) {
    EXPECT_FALSE(memo.ApplySplices(misfit));
    EXPECT_EQ(memo.Text(), expected);
  }
  // Typing after it is reported against the bytes it left.
  mirror = expected;
  Type(&memo, QStringLiteral("y"));
  EXPECT_EQ(mirror, memo.Text());
}

// The window's undo and redo have these keys; the text area neither takes them nor undoes.
TEST_F(ByteMemoEdits, UndoKeysAreLeftToTheWindow) {
  QWidget window;
  ByteMemo* inner = new ByteMemo(&window);
  int undos = 0;
  for (const QKeySequence& keys :
       {QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
        QKeySequence(Qt::CTRL | Qt::Key_Y)}) {
    auto* action = new QAction(&window);
    action->setShortcut(keys);
    window.addAction(action);
    QObject::connect(action, &QAction::triggered, [&] { ++undos; });
  }
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.activateWindow();
  inner->setFocus();
  inner->SetText("ab");
  QTest::keyClicks(inner, "xy");
  QTest::keyClick(inner, Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(inner, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  QTest::keyClick(inner, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(undos, 3);
  EXPECT_EQ(inner->Text(), "xyab");
  EXPECT_FALSE(inner->document()->isUndoRedoEnabled());
}

}  // namespace
}  // namespace qel
