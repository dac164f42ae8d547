/*
 * Copies the text in pieces, putting new IDs in place of those that change.
 */
#include "merge/link_renumber.h"

#include "text/link_scan.h"
#include "text/link_target.h"
#include "text/mbstring.h"

namespace qel {

std::string RenumberLinks(std::string_view text,
                          const std::unordered_map<int32_t, int32_t>& renumbered,
                          const LinkHome& home) {
  std::string out;
  std::size_t copied = 0;
  ForEachLink(text, [&](const Link& link) {
    if (link.id.empty()) return;
    const auto found = renumbered.find(StrToIntTrunc(std::string(link.id)));
    if (found == renumbered.end()) return;
    if (!IsOpenNotebook(LinkNotebook(link.file, home.notebookName, home.untitled),
                        home.notebookName)) {
      return;
    }
    // The ID is a view into text, so its address gives its offset. With 5 mapped to 12, "a<*5>b"
    // copies "a<*", adds 12, and leaves ">b" to the next piece or the final append.
    const auto idStart = static_cast<std::size_t>(link.id.data() - text.data());
    out.append(text.substr(copied, idStart - copied));
    out += std::to_string(found->second);
    copied = idStart + link.id.size();
  });
  out.append(text.substr(copied));
  return out;
}

}  // namespace qel
