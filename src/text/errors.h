#pragma once

#include <stdexcept>
#include <string>

namespace qel {

// The program's errors. what() is the system's message in CP932, without the final full stop
// (the error box appends it).

// A text that is not what it must be: a header field that is no integer, a character that CP932
// cannot hold, a file name that cannot be written as a path.
class ConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A read or write of a file failed part-way.
class InOutError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace qel
