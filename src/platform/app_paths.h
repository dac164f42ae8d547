#pragma once

#include <string>

namespace qel {

// The full path of the running program as the system reports it (/proc/self/exe), OS bytes.
std::string ExecutablePath();

// The folder of the running program, OS bytes, without a final "/".
std::string ExecutableDirectory();

}  // namespace qel
