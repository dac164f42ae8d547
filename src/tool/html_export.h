#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "model/card_list.h"
#include "tool/page_links.h"

namespace qel {

// A notebook as the export writes it: a folder of its own in the output folder, with one page
// file per page named as PageFileNames names them; in HTML also index.html and the style sheet.
struct ExportedNotebook {
  std::string argument;  // as given on the command line
  std::string realPath;  // the notebook file, every symbolic link resolved
  std::string folder;    // its folder's name in the output folder
  CardList pages;
  std::vector<std::string> pageFiles;  // per page
};

// The links of the exported pages (in HTML or Markdown): to a page of the same notebook or of
// another exported one, to a file that exists, relative to the page; to an http or https address as
// it is. A link that leads nowhere stays text, so the output holds no broken link.
class HtmlLinks {
 public:
  /// outputFolder: the output folder with every symbolic link resolved.
  HtmlLinks(const std::vector<ExportedNotebook>& notebooks, std::string outputFolder);
  std::optional<std::string> Href(const ExportedNotebook& from, const Link& link) const;

 private:
  std::optional<std::string> PageHref(const ExportedNotebook& from, const Link& link) const;
  std::optional<std::string> FileHref(const ExportedNotebook& from, const std::string& file) const;

  const std::vector<ExportedNotebook>& notebooks_;
  std::string outputFolder_;
  // What each file name led to, looked up once.
  mutable std::vector<LinkResolver> resolvers_;  // per notebook
  mutable std::map<std::string, const ExportedNotebook*> notebookOfFile_;
  mutable std::map<std::pair<std::string, std::string>, std::optional<std::string>> fileHrefs_;
};

/// The style sheet that every page names, in the notebook's folder.
inline constexpr const char* kHtmlStyleSheetName = "qel.css";
const std::string& HtmlStyleSheet();

std::string HtmlIndex(const ExportedNotebook& notebook);
std::string HtmlPage(const ExportedNotebook& notebook, int index, const HtmlLinks& links);

/// utf8 with &, <, > and " written as character references, and control characters (but tab
/// and line feed) as their control pictures.
void AppendHtmlEscaped(std::string_view utf8, std::string& out);

/// The relative URL from the folder from to the file or folder to (both absolute and without
/// "." or ".." parts), each byte outside the unreserved characters percent-encoded.
std::string RelativeUrl(const std::string& from, const std::string& to);

}  // namespace qel
