/*
 * Decides where a link ends without following it, and words the result for the status bar.
 * WhereLinkEnds splits on the ID: a link without one is resolved as a desktop target, one with an
 * ID as a notebook and a page. LinkEndText resolves the names again by the same calls, so it needs
 * the arguments that WhereLinkEnds had.
 */
#include "navigation/link_end.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "model/card_list.h"
#include "text/errors.h"
#include "text/file_name_case.h"
#include "text/link_target.h"
#include "text/mbstring.h"
#include "text/os_path.h"
#include "text/path_rules.h"
#include "text/sjis_literal.h"

namespace qel {
namespace {

// The page IDs are kept sorted.
bool HasPageID(const CardList& pages, int32_t id) {
  int low = 0;
  int high = pages.IDs.Count();
  // Ends with low at the first ID not below id, which is Count() when there is none. With IDs 3,
  // 5, 9 and id 5, high falls to 1, low rises to 1, and IDs[1] matches.
  while (low < high) {
    const int middle = low + (high - low) / 2;
    if (pages.IDs[middle] < id) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low < pages.IDs.Count() && pages.IDs[low] == id;
}

// As following opens it: on a case-sensitive file system also the one file that differs only in
// the case of a-z.
bool FileExists(const std::string& name) {
  try {
    std::error_code error;
    // With an error code, exists returns false on failure instead of throwing.
    return std::filesystem::exists(OsPath(ExistingNameIgnoringCase(name)), error);
  } catch (const ConvertError&) {
    return false;
  }
}

std::string Folder(const std::string& fileName, bool untitled) {
  return untitled ? std::string() : DirectoryOf(fileName);
}

}  // namespace

LinkEnd WhereLinkEnds(const Link& link, const CardList& pages, const std::string& fileName,
                      bool untitled) {
  if (link.id.empty()) {
    const std::string target = ShellLinkTarget(Folder(fileName, untitled), std::string(link.file));
    if (HasUrlScheme(target)) return LinkEnd::Leads;
    return FileExists(target) ? LinkEnd::Leads : LinkEnd::NoSuchFile;
  }
  const std::string notebook = LinkNotebook(link.file, fileName, untitled);
  if (!IsOpenNotebook(notebook, fileName)) {
    return FileExists(notebook) ? LinkEnd::Leads : LinkEnd::NoSuchNotebook;
  }
  // Pages still being read would count as missing, so the callers wait for the load or put the
  // test off.
  return HasPageID(pages, StrToIntTrunc(std::string(link.id))) ? LinkEnd::Leads
                                                               : LinkEnd::NoSuchPage;
}

std::string LinkEndText(LinkEnd end, const Link& link, const std::string& fileName, bool untitled) {
  switch (end) {
    case LinkEnd::Leads:
      break;
    case LinkEnd::NoSuchPage:
      return QEL_SJIS("リンク先のページがありません (ID: ") +
             std::to_string(StrToIntTrunc(std::string(link.id))) + ")";
    case LinkEnd::NoSuchNotebook:
      return QEL_SJIS("リンク先のノートがありません: ") +
             LinkNotebook(link.file, fileName, untitled);
    case LinkEnd::NoSuchFile:
      return QEL_SJIS("リンク先のファイルがありません: ") +
             ShellLinkTarget(Folder(fileName, untitled), std::string(link.file));
  }
  return {};
}

}  // namespace qel
