/*
 * Collects the sorted names of the other .QEL files in a notebook's folder.
 */
#include "notebook/notebook_folder.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "text/errors.h"
#include "text/link_target.h"
#include "text/os_path.h"
#include "text/path_rules.h"

namespace qel {

std::vector<std::string> NotebooksBeside(const std::string& notebook) {
  std::vector<std::string> names;
  const std::string folder = DirectoryOf(notebook);
  std::error_code error;
  std::filesystem::directory_iterator entries(folder.empty() ? "." : OsPath(folder), error);
  // A folder that cannot be opened gives an empty list, and one that fails midway gives the names
  // found so far. An entry whose type cannot be read is only skipped, as a successful increment
  // clears error again.
  for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
    if (!entries->is_regular_file(error)) continue;
    std::string name;
    try {
      name = CompleteName(folder, NameFromOsPath(entries->path().filename().string()));
    } catch (const ConvertError&) {
      continue;
    }
    if (UpperExtension(name) == ".QEL" && !IsOpenNotebook(name, notebook)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace qel
