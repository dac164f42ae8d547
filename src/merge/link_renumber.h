#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace qel {

// Which notebook the links of a page text are in, for telling which links lead into it.
struct LinkHome {
  std::string notebookName;  // CP932
  bool untitled = false;     // never saved: bare file parts name no notebook of a folder
};

/// text with every link into the notebook ("<*5>", or "<FILE.QEL*5>" when the file part names
/// the notebook by the rules of following a link) whose ID is a key of renumbered given the ID it
/// maps to, the file part as written. Other bytes stay as they are.
std::string RenumberLinks(std::string_view text,
                          const std::unordered_map<int32_t, int32_t>& renumbered,
                          const LinkHome& home);

}  // namespace qel
