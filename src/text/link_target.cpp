#include "text/link_target.h"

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

}  // namespace qel
