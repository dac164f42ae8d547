#include "main/window_page.h"

#include <QTextDocument>
#include <utility>

#include "platform/byte_line_edit.h"
#include "platform/byte_memo.h"
#include "platform/memo_text.h"

namespace qel {

WindowPage::WindowPage(ByteLineEdit& title, ByteMemo& memo, const int32_t& index,
                       std::function<void(int)> show, QObject* parent)
    : EditedPage(parent), title_(title), memo_(memo), index_(index), show_(std::move(show)) {
  connect(&title_, &QLineEdit::textChanged, this, &WindowPage::Change);
  connect(&memo_, &QPlainTextEdit::textChanged, this, &WindowPage::Change);
}

void WindowPage::Change() {
  ++revision_;
  emit Changed();
}

std::optional<std::string> WindowPage::EditedTitle() const {
  return title_.Modified() ? std::optional(title_.Text()) : std::nullopt;
}

bool WindowPage::TextEdited() const { return memo_.Modified(); }

std::function<std::string()> WindowPage::TextLater() const {
  if (memo_.Large()) return [text = memo_.Text()] { return text; };
  return [raw = memo_.document()->toRawText()] { return DisplayToPage(raw); };
}

int WindowPage::Caret() const { return memo_.SelStart(); }

// Called once the notebook's pages were replaced (a reload, a restore): the documents the text
// area kept of their former texts are of no more use, and the one shown is filled anew instead of
// being kept beside the new one, which for a huge page would double what the page costs.
void WindowPage::Show(int index) {
  memo_.ForgetKeptTexts();
  show_(index);
}

void WindowPage::ShowNothing() {
  if (memo_.Modified()) return;
  memo_.ForgetKeptTexts();
  memo_.SetText(std::string());
}

void WindowPage::DropEdits() {
  memo_.SetModified(false);
  title_.SetModified(false);
}

void WindowPage::PlaceCaret(int offset) { memo_.SetSelection(offset, 0); }

}  // namespace qel
