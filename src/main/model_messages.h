#pragma once

#include "model/message_sink.h"

namespace qel {

// Shows the page list's messages as the program's message boxes (no owner, caption "QEL",
// warning icon, OK) and its beep as the exclamation sound.
class ModelMessages : public MessageSink {
 public:
  void ExclamationBeep() override;
  void Warning(const std::string& cp932Text) override;
};

}  // namespace qel
