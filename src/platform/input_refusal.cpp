#include "platform/input_refusal.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <string>

#include "platform/memo_text.h"
#include "platform/prompts.h"
#include "text/codec.h"
#include "text/sjis_literal.h"

namespace qel {
namespace {

bool IsReserved(char32_t cp) { return cp >= 0xF780 && cp <= 0xF7FF; }

std::string RefusalMessage(char32_t refused) {
  // The character itself has no CP932 form: the message names its code point.
  return QEL_SJIS("文字 ") + CodePointName(refused) +
         QEL_SJIS(" は Shift-JIS で表せないため入力できません");
}

// Set while the message of a refusal waits in the event loop or is open, in any control: the
// input method's repeat of a refused commit may reach another control than the first.
bool refusalPending = false;

void ShowRefusal(QWidget* owner, char32_t refused) {
  prompts().ShowMessage(owner, RefusalMessage(refused), MsgIcon::Warning, MsgButtons::Ok, IdOk);
  refusalPending = false;
}

}  // namespace

std::optional<char32_t> FirstRefusedChar(QStringView text) {
  // The characters that would encode but stand for bytes come first, then one encoding of the
  // text before them finds an earlier character that CP932 cannot hold.
  qsizetype special = text.size();
  char32_t specialChar = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i].unicode();
    if (unit < 0x80) continue;
    if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      ++i;
      continue;
    }
    if (unit == kLoneCrPicture || unit == kLoneLfPicture || unit == kNulPicture ||
        IsReserved(unit) || QChar::isSurrogate(unit)) {
      special = i;
      specialChar = unit;
      break;
    }
  }
  QString before = text.left(special).toString();
  before.replace(QChar::ParagraphSeparator, QChar(u'\n'));
  const EncodeResult result = EncodeCp932(before.toStdString());
  if (!result.ok()) return result.badChar;
  if (special < text.size()) return specialChar;
  return std::nullopt;
}

bool InsertsText(const QKeyEvent& event) {
  const QString text = event.text();
  if (text.isEmpty()) return false;
  const QChar first = text.front();
  if (first.category() == QChar::Other_Format) return true;
  const Qt::KeyboardModifiers modifiers = event.modifiers();
  if (modifiers == Qt::ControlModifier || modifiers == (Qt::ShiftModifier | Qt::ControlModifier)) {
    return false;
  }
  return first.isPrint() || first.category() == QChar::Other_PrivateUse ||
         (first.isHighSurrogate() && text.size() > 1 && text[1].isLowSurrogate()) || first == u'\t';
}

void RefuseInput(QWidget* owner, char32_t refused, bool later) {
  if (refusalPending) return;
  refusalPending = true;
  prompts().PlaySound(Sound::Default);
  if (!later) {
    ShowRefusal(owner, refused);
    return;
  }
  QPointer<QWidget> guard(owner);
  QTimer::singleShot(0, [guard, refused] { ShowRefusal(guard, refused); });
}

bool RefusesCommit(QWidget* owner, QInputMethodEvent* event) {
  const auto refused = FirstRefusedChar(event->commitString());
  if (!refused) return false;
  event->accept();
  // The input method forgets the commit only after this event: a box opened now would take the
  // focus, and the input method would commit the same text again, into a new box.
  RefuseInput(owner, *refused, true);
  return true;
}

}  // namespace qel
