#pragma once

#include <string>

namespace qel {

/// The one argument that xdg-open gets for an OS path: the path itself, or "./" before a path
/// that begins with "-", which xdg-open would read as an option.
std::string DesktopArgument(const std::string& osPath);

/// Starts xdg-open for the OS path, detached and without a shell. Whether it starts, and what
/// it then does, is not examined: a file that cannot be opened is not reported.
void OpenWithDesktop(const std::string& osPath);

}  // namespace qel
