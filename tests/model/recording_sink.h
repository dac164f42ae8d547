#pragma once

#include <string>
#include <vector>

#include "model/message_sink.h"

namespace qel {

// Keeps the model's messages for a test to look at; "<beep>" stands for the beep.
class RecordingSink : public MessageSink {
 public:
  void ExclamationBeep() override { messages.push_back("<beep>"); }
  void Warning(const std::string& cp932Text) override { messages.push_back(cp932Text); }

  std::vector<std::string> messages;
};

}  // namespace qel
