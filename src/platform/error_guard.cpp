#include "platform/error_guard.h"

#include <QApplication>
#include <exception>
#include <new>

#include "platform/prompts.h"
#include "text/sjis_literal.h"

namespace qel {

void ShowErrorBox(const std::string& message) {
  prompts().ShowMessage(QApplication::activeWindow(), message + ".", MsgIcon::Error, MsgButtons::Ok,
                        IdOk);
}

bool Guarded(const std::function<void()>& handler) {
  try {
    handler();
    return true;
  } catch (const std::bad_alloc&) {
    ShowErrorBox(QEL_SJIS("メモリが足りません"));
  } catch (const std::exception& error) {
    // ConvertError and InOutError carry CP932 text; the standard library's own is ASCII.
    ShowErrorBox(error.what());
  }
  return false;
}

}  // namespace qel
