/*
 * Counts the pages in a folder's other notebooks that link to a given page of one notebook.
 * PagesLinkingTo has Refresh bring the cached entry of each neighbour up to date and then adds up
 * the counts; Refresh rebuilds an entry from a LinkMap of the file.
 */
#include "navigation/neighbour_links.h"

#include <sys/stat.h>

#include <set>
#include <stdexcept>

#include "model/card_list.h"
#include "navigation/link_map.h"
#include "notebook/notebook_folder.h"
#include "text/link_target.h"
#include "text/os_path.h"

namespace qel {

int NeighbourLinks::PagesLinkingTo(const std::string& notebook, int32_t id) {
  int pages = 0;
  for (const std::string& name : NotebooksBeside(notebook)) {
    Neighbour& neighbour = neighbours_[name];
    Refresh(name, notebook, neighbour);
    const auto found = neighbour.linking.find(id);
    if (found != neighbour.linking.end()) pages += found->second;
  }
  return pages;
}

void NeighbourLinks::Refresh(const std::string& name, const std::string& notebook,
                             Neighbour& neighbour) {
  struct stat st;
  FileIdentity now;
  try {
    if (::stat(OsPath(name).c_str(), &st) == 0) now = IdentityOf(st, st.st_size, 0);
  } catch (const std::runtime_error&) {
    // A name with no path of its own: nothing to read.
  }
  if (neighbour.target == notebook && SameFileAndTime(neighbour.identity, now)) return;
  // Stored before the read, so a file that fails to load keeps its identity with no counts and is
  // not tried again until it changes.
  neighbour = {now, notebook, {}};
  if (!now.known) return;
  CardList pages;
  try {
    if (pages.LoadFromFile(name) != 0) return;
  } catch (const std::runtime_error&) {
    return;  // a ConvertError or InOutError of the reader: no links counted
  }
  const LinkMap map(pages, name, false);
  std::set<std::pair<int32_t, int>> counted;  // (target ID, page) pairs already counted
  for (const PageLink& link : map.Links()) {
    if (link.kind != LinkKind::OtherNotebook || !IsOpenNotebook(map.NotebookOf(link), notebook))
      continue;
    // Three links on one page to ID 5 add 1 to the count of ID 5, not 3.
    if (counted.emplace(link.id, link.page).second) ++neighbour.linking[link.id];
  }
}

}  // namespace qel
