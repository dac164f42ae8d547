#pragma once

#include <string>

namespace qel {

// Where the model's messages go. The owner of a list installs one; the model shows no windows.
class MessageSink {
 public:
  virtual ~MessageSink() = default;
  virtual void ExclamationBeep() = 0;
  // A warning box: caption "QEL", warning icon, OK. Lines are separated by CR LF.
  virtual void Warning(const std::string& cp932Text) = 0;
};

}  // namespace qel
