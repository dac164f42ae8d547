#pragma once

#include <string>

namespace qel {

// The full path of the running program as the system reports it (/proc/self/exe), OS bytes.
std::string ExecutablePath();

// The folder of the running program, OS bytes, without a final "/".
std::string ExecutableDirectory();

// A file or folder that ships with the program: beside it in the build tree
// (programFolder/inBuildTree), or installed (programFolder/../share/installed). The first that
// exists; the build tree's path when neither does. OS paths.
std::string ShippedPath(const std::string& programFolder, const std::string& inBuildTree,
                        const std::string& installed);
// The same for the running program.
std::string ShippedPath(const std::string& inBuildTree, const std::string& installed);

}  // namespace qel
