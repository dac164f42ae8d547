#include "tool/page_links.h"

#include "main/file_name_case.h"
#include "text/mbstring.h"
#include "text/path_rules.h"

namespace qel {

std::vector<PageLink> LinksInText(const std::string& text) {
  std::vector<PageLink> links;
  // "<", ">", CR and LF are never trail bytes: a byte search finds them.
  std::size_t open = text.find('<');
  while (open != std::string::npos) {
    const std::size_t stop = text.find_first_of("<>\r\n", open + 1);
    if (stop == std::string::npos) break;
    if (text[stop] == '<') {
      open = stop;
      continue;
    }
    if (text[stop] == '>') {
      if (auto parts = ParseLink(text.substr(open, stop + 1 - open))) {
        links.push_back({open, stop + 1 - open, std::move(*parts)});
      }
    }
    open = text.find('<', stop + 1);
  }
  return links;
}

LinkTarget PageLinkTarget(const std::string& notebookName, const LinkParts& link) {
  LinkTarget target;
  target.id = StrToIntTrunc(link.id);
  std::string name = link.file;
  if (!name.empty() && !HasDirectoryPart(name)) {
    name = CompleteName(DirectoryOf(notebookName), name);
  }
  if (name.empty() || SameNameIgnoringCase(name, notebookName)) {
    target.sameNotebook = true;
    return target;
  }
  target.fileName = ExistingNameIgnoringCase(name);
  return target;
}

LinkTarget LinkResolver::Target(const LinkParts& link) {
  auto found = byFile_.find(link.file);
  if (found == byFile_.end()) {
    found = byFile_.emplace(link.file, PageLinkTarget(notebookName_, {link.file, {}})).first;
  }
  LinkTarget target = found->second;
  target.id = StrToIntTrunc(link.id);
  return target;
}

}  // namespace qel
