#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "text/link_scan.h"

namespace qel {

// Where a page link ("<file*id>", "<*id>") leads.
struct LinkTarget {
  bool sameNotebook = false;
  std::string fileName;  // CP932, as the program would open it; empty for the same notebook
  int32_t id = 0;
};

/// The target of a page link in the notebook of the CP932 file name notebookName, by the rules of
/// following a link: the ID read leniently, a bare file name taken in the notebook's folder,
/// the notebook itself when the names differ only in the case of a-z, and a file found whatever
/// the case of its a-z when no file has the exact name. Throws ConvertError when the name has no
/// OS path.
LinkTarget PageLinkTarget(const std::string& notebookName, const Link& link);

/// The number (from 1) of the CR LF line of text that holds the byte at offset.
std::size_t LineOf(const std::string& text, std::size_t offset);

// PageLinkTarget for the links of one notebook, looking for each named file once: a notebook of
// 100 MB may hold a million links to a few files.
class LinkResolver {
 public:
  explicit LinkResolver(std::string notebookName) : notebookName_(std::move(notebookName)) {}
  LinkTarget Target(const Link& link);

 private:
  std::string notebookName_;
  std::map<std::string, LinkTarget> byFile_;
};

}  // namespace qel
