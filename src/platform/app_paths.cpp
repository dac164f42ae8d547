/*
 * Finds the program's own folder through the /proc link and resolves shipped files against it; a
 * failed lookup is passed on as an empty string.
 */
#include "platform/app_paths.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace qel {

std::string ExecutablePath() {
  // readlink does not say how long the target is: grow the buffer until it fits.
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return {};
    // A full buffer may hold a cut-off path, so only a shorter result counts: a path of 256 bytes
    // takes a second round with 512.
    if (static_cast<std::size_t>(length) < buffer.size()) {
      return std::string(buffer.data(), static_cast<std::size_t>(length));
    }
    buffer.resize(buffer.size() * 2);
  }
}

std::string ExecutableDirectory() {
  const std::string path = ExecutablePath();
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return path.substr(0, slash);
}

std::string ShippedPath(const std::string& programFolder, const std::string& inBuildTree,
                        const std::string& installed) {
  const std::string beside = programFolder + "/" + inBuildTree;
  const std::string shared = programFolder + "/../share/" + installed;
  std::error_code ignored;
  // With an error code passed in, a check that fails does not throw and counts as not existing.
  if (!std::filesystem::exists(beside, ignored) && std::filesystem::exists(shared, ignored)) {
    // Turns /opt/bin/../share/x into /opt/share/x by text alone, without following symbolic links.
    return std::filesystem::path(shared).lexically_normal().string();
  }
  return beside;
}

std::string ShippedPath(const std::string& inBuildTree, const std::string& installed) {
  return ShippedPath(ExecutableDirectory(), inBuildTree, installed);
}

}  // namespace qel
