#pragma once

#include <string>
#include <vector>

namespace qel {

/// The other notebook files (extension .qel in any letter case) in the folder of the notebook
/// named notebook (CP932; a bare name means the current folder), by name. The notebook itself,
/// and a name that a jump would take for it, are left out, and so are names with no CP932 form.
std::vector<std::string> NotebooksBeside(const std::string& notebook);

}  // namespace qel
