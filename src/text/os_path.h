#pragma once

#include <string>

namespace qel {

// File names are CP932 strings like every other text of the program. These two functions are the
// only bridge to the operating system's paths (UTF-8 bytes): every file-system call takes its
// path from OsPath.

// The OS path of a CP932 file name. Throws ConvertError with a clear message when the name holds
// bytes that have no character, a sequence that shares its character with another one (see
// codec.h), or a NUL byte: each would give a mangled path.
std::string OsPath(const std::string& cp932Name);

// The CP932 file name of an OS path (from a dialog, a drop, the command line), such that OsPath
// gives the same path back. Throws ConvertError with a clear message when the path is not UTF-8
// or holds a character that no CP932 name leads back to (one that CP932 cannot hold, a typed
// variant such as U+301C, a reserved code point, a variation selector, NUL).
std::string NameFromOsPath(const std::string& osPath);

// The path as a CP932 text for a message about a file that the program did not name itself (its
// settings file): the path as it is, with each character that CP932 cannot hold written as its
// U+XXXX name. Never fails.
std::string PathForMessage(const std::string& osPath);

}  // namespace qel
