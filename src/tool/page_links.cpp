/*
 * Finds the file and page ID a page link leads to; LinkResolver::Target asks PageLinkTarget once
 * for a given link.file, keeps the answer in byFile_ and sets the ID per link.
 */
#include "tool/page_links.h"

#include "text/file_name_case.h"
#include "text/link_target.h"
#include "text/mbstring.h"
#include "text/path_rules.h"

namespace qel {

LinkTarget PageLinkTarget(const std::string& notebookName, const Link& link) {
  LinkTarget target;
  target.id = StrToIntTrunc(std::string(link.id));
  const std::string name = LinkNotebook(link.file, notebookName, false);
  if (IsOpenNotebook(name, notebookName)) {
    target.sameNotebook = true;
    return target;
  }
  target.fileName = ExistingNameIgnoringCase(name);
  return target;
}

std::size_t LineOf(const std::string& text, std::size_t offset) {
  std::size_t line = 1;
  // With no CR LF left, find gives npos, which is not below offset, and the loop ends.
  for (std::size_t p = text.find("\r\n"); p < offset; p = text.find("\r\n", p + 2)) ++line;
  return line;
}

LinkTarget LinkResolver::Target(const Link& link) {
  const std::string file(link.file);
  auto found = byFile_.find(file);
  if (found == byFile_.end()) {
    Link fileOnly = link;
    fileOnly.id = {};
    found = byFile_.emplace(file, PageLinkTarget(notebookName_, fileOnly)).first;
  }
  // A copy, so this link's ID stays out of the shared entry.
  LinkTarget target = found->second;
  target.id = StrToIntTrunc(std::string(link.id));
  return target;
}

}  // namespace qel
