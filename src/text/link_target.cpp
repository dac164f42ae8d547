/*
 * Resolves the file part of a link against the folder of the notebook that holds it, and tells
 * whether the outcome is the open notebook or a file that does not exist.
 */
#include "text/link_target.h"

#include <filesystem>
#include <system_error>

#include "text/errors.h"
#include "text/os_path.h"
#include "text/path_rules.h"

namespace qel {

std::string LinkNotebook(std::string_view file, const std::string& notebook, bool untitled) {
  std::string name(file);
  if (!name.empty() && name.front() != '/' && !untitled) {
    name = CompleteName(DirectoryOf(notebook), name);
  }
  return name;
}

bool IsOpenNotebook(const std::string& target, const std::string& openNotebook) {
  return target.empty() || SameNameIgnoringCase(target, openNotebook);
}

bool LinkedFileMissing(std::string_view file, const std::string& notebook, bool untitled) {
  const std::string name(file);
  if (name.find_first_not_of(" \t\r\n") == std::string::npos || HasUrlScheme(name)) return false;
  const std::string folder = untitled ? std::string() : DirectoryOf(notebook);
  try {
    std::error_code error;
    // When the lookup itself fails, exists returns false and sets error; such a file is not
    // reported as missing.
    return !std::filesystem::exists(OsPath(ShellLinkTarget(folder, name)), error) && !error;
  } catch (const ConvertError&) {
    return false;
  }
}

}  // namespace qel
