/*
 * Forwards both calls to prompts(); the box's answer is dropped, as OK is its only button.
 */
#include "main/model_messages.h"

#include "platform/prompts.h"

namespace qel {

void ModelMessages::ExclamationBeep() { prompts().PlaySound(Sound::Exclamation); }

void ModelMessages::Warning(const std::string& cp932Text) {
  prompts().ShowMessage(nullptr, cp932Text, MsgIcon::Warning, MsgButtons::Ok, IdOk);
}

}  // namespace qel
