/*
 * Builds the HTML of exported notebooks as strings: an index that lists the pages, and one
 * document per page with its links made clickable. HtmlPage scans the page's text, asks HtmlLinks
 * for the URL of each link and leaves a link without one as plain text. HtmlLinks keeps what it
 * has looked up in mutable caches behind const methods, so one object must not be used by several
 * threads at once without locking. The folder, real path and page file names of every notebook
 * have to be filled in before links are resolved.
 */
#include "tool/html_export.h"

#include <climits>
#include <cstdlib>
#include <set>

#include "text/codec.h"
#include "text/errors.h"
#include "text/os_path.h"
#include "text/path_rules.h"
#include "tool/utf8_text.h"

namespace qel {

namespace {

// Empty parts are dropped, so "/a//b/" gives "a" and "b". The parts are views into path, which has
// to outlive them.
std::vector<std::string_view> PathParts(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t p = 0;
  while (p < path.size()) {
    const std::size_t slash = std::min(path.find('/', p), path.size());
    if (slash > p) parts.push_back(path.substr(p, slash - p));
    p = slash + 1;
  }
  return parts;
}

// Encodes byte by byte, so a UTF-8 character becomes several escapes and a space becomes %20. A
// slash is encoded too, which is why callers pass one path part at a time.
void AppendPercentEncoded(std::string_view part, std::string& out) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (char c : part) {
    // Without the cast a byte from 0x80 up could be negative and index outside kHex.
    const auto b = static_cast<unsigned char>(c);
    const bool unreserved = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') ||
                            (b >= '0' && b <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += c;
    } else {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 0xF];
    }
  }
}

// realpath fails for a path that does not exist, so a value here also means that the file was
// there.
std::optional<std::string> RealPath(const std::string& osPath) {
  char real[PATH_MAX];
  if (realpath(osPath.c_str(), real) == nullptr) return std::nullopt;
  return std::string(real);
}

void AppendHead(const std::string& title, std::string& out) {
  out += "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
  AppendHtmlEscaped(title, out);
  out += "</title>\n<link rel=\"stylesheet\" href=\"qel.css\">\n</head>\n<body>\n";
}

// The page's title as a link text: never empty, so that the link can be clicked.
std::string ShownTitle(const CardData& page) {
  return page.Title.empty() ? "*" + std::to_string(page.ID) : TextAsUtf8(page.Title);
}

}  // namespace

// Keeps a reference to the vector, which has to outlive this object and stay unchanged: the
// resolvers are matched to the notebooks by position.
HtmlLinks::HtmlLinks(const std::vector<ExportedNotebook>& notebooks, std::string outputFolder)
    : notebooks_(notebooks), outputFolder_(std::move(outputFolder)) {
  for (const ExportedNotebook& notebook : notebooks_) {
    resolvers_.emplace_back(notebook.pages.FileName);
  }
}

std::optional<std::string> HtmlLinks::Href(const ExportedNotebook& from, const Link& link) const {
  try {
    return link.id.empty() ? FileHref(from, std::string(link.file)) : PageHref(from, link);
  } catch (const ConvertError&) {
    return std::nullopt;  // a name that no file can have
  }
}

std::optional<std::string> HtmlLinks::PageHref(const ExportedNotebook& from,
                                               const Link& link) const {
  // The subtraction gives the notebook's position, so from must be an element of the vector
  // itself, not a copy.
  const LinkTarget target = resolvers_[&from - notebooks_.data()].Target(link);
  const ExportedNotebook* to = &from;
  if (!target.sameNotebook) {
    // A null pointer is stored for a file that is not among the exported notebooks, so a failed
    // lookup is not repeated either.
    auto known = notebookOfFile_.find(target.fileName);
    if (known == notebookOfFile_.end()) {
      const auto real = RealPath(OsPath(target.fileName));
      const ExportedNotebook* exported = nullptr;
      for (const ExportedNotebook& notebook : notebooks_) {
        // Comparing real paths finds the notebook even when the link reaches it through a symbolic
        // link.
        if (real && notebook.realPath == *real) exported = &notebook;
      }
      known = notebookOfFile_.emplace(target.fileName, exported).first;
    }
    to = known->second;
    if (to == nullptr) return std::nullopt;
  }
  const int index = to->pages.IndexOfID(target.id);
  if (index < 0) return std::nullopt;
  std::string href;
  if (to != &from) {
    // Notebook folders lie side by side in the output folder, so a page in folder A reaches one in
    // B through "../B/".
    href = "../";
    AppendPercentEncoded(to->folder, href);
    href += '/';
  }
  AppendPercentEncoded(to->pageFiles[index], href);
  return href;
}

std::optional<std::string> HtmlLinks::FileHref(const ExportedNotebook& from,
                                               const std::string& file) const {
  // The desktop opens addresses too; only these two are safe to hand on to a browser.
  for (const char* scheme : {"http://", "https://"}) {
    if (file.starts_with(scheme)) return DecodeCp932(file);
  }
  if (file.empty()) return std::nullopt;
  // The folder is part of the key because the same relative name can mean different files for
  // different notebooks.
  auto known = fileHrefs_.find({from.folder, file});
  if (known == fileHrefs_.end()) {
    // Where following the link looks for it: a relative name beside the notebook.
    const auto real = RealPath(OsPath(ShellLinkTarget(DirectoryOf(from.pages.FileName), file)));
    known = fileHrefs_
                .emplace(std::make_pair(from.folder, file),
                         real ? std::optional(RelativeUrl(outputFolder_ + "/" + from.folder, *real))
                              : std::nullopt)
                .first;
  }
  return known->second;
}

const std::string& HtmlStyleSheet() {
  static const std::string sheet =
      "body { font-family: \"IPAGothic\", \"Noto Sans CJK JP\", sans-serif; margin: 1em 2em; "
      "line-height: 1.6; }\n"
      "nav { border-bottom: 1px solid #ccc; padding-bottom: 0.3em; }\n"
      "nav a { margin-right: 1em; }\n"
      "h1 { font-size: 1.4em; }\n"
      ".id { color: #666; font-size: 0.9em; }\n"
      "pre { white-space: pre-wrap; overflow-wrap: anywhere; font-family: inherit; }\n";
  return sheet;
}

std::string HtmlIndex(const ExportedNotebook& notebook) {
  std::string out;
  // Without a slash rfind returns npos, and npos + 1 wraps to 0, so the whole argument is kept;
  // "a/b.qel" gives "b.qel".
  const std::string name = notebook.argument.substr(notebook.argument.rfind('/') + 1);
  AppendHead(name, out);
  out += "<h1>";
  AppendHtmlEscaped(name, out);
  out += "</h1>\n<ol>\n";
  for (int i = 0; i < notebook.pages.Count(); ++i) {
    const CardData& page = notebook.pages.Items(i);
    out += "<li><a href=\"";
    AppendPercentEncoded(notebook.pageFiles[i], out);
    out += "\">";
    AppendHtmlEscaped(ShownTitle(page), out);
    out += "</a> <span class=\"id\">ID: " + std::to_string(page.ID) + "</span></li>\n";
  }
  out += "</ol>\n</body>\n</html>\n";
  return out;
}

std::string HtmlPage(const ExportedNotebook& notebook, int index, const HtmlLinks& links) {
  const CardData& page = notebook.pages.Items(index);
  std::string out;
  const std::string title = ShownTitle(page);
  AppendHead(title, out);
  out += "<nav><a href=\"index.html\">ページ一覧</a>";
  // This test and the next also keep the neighbour's index inside pageFiles.
  if (index > 0) {
    out += "<a href=\"" + notebook.pageFiles[index - 1] + "\" rel=\"prev\">前のページ</a>";
  }
  if (index + 1 < notebook.pages.Count()) {
    out += "<a href=\"" + notebook.pageFiles[index + 1] + "\" rel=\"next\">次のページ</a>";
  }
  out += "</nav>\n<h1>";
  AppendHtmlEscaped(title, out);
  // HTML parsers drop a line feed directly after the pre tag, so this one protects a blank first
  // line of the page's text.
  out += "</h1>\n<p class=\"id\">ID: " + std::to_string(page.ID) + "</p>\n<pre>\n";
  std::string piece;
  // End of the text already written, in bytes of the unconverted text, as link offsets are. Links
  // must come in ascending order without overlap, or the length of the piece before a link would
  // wrap around.
  std::size_t done = 0;
  const std::string_view text = page.Text;
  for (const Link& link : ScanLinks(page.Text)) {
    const auto href = links.Href(notebook, link);
    // done stays put, so the skipped link goes out as plain text with the next piece.
    if (!href) continue;
    piece.clear();
    AppendTextAsUtf8(text.substr(done, link.offset - done), piece);
    AppendHtmlEscaped(piece, out);
    out += "<a href=\"";
    AppendHtmlEscaped(*href, out);
    out += "\">";
    piece.clear();
    AppendTextAsUtf8(text.substr(link.offset, link.length), piece);
    AppendHtmlEscaped(piece, out);
    out += "</a>";
    done = link.offset + link.length;
  }
  piece.clear();
  AppendTextAsUtf8(text.substr(done), piece);
  AppendHtmlEscaped(piece, out);
  out += "</pre>\n</body>\n</html>\n";
  return out;
}

void AppendHtmlEscaped(std::string_view utf8, std::string& out) {
  // Start of the run not yet copied. For "a<b" the loop copies "a" at the "<", adds the reference
  // and sets done to 2; the final append adds "b".
  std::size_t done = 0;
  for (std::size_t p = 0; p < utf8.size(); ++p) {
    const auto c = static_cast<unsigned char>(utf8[p]);
    // One test for the common case: every byte that needs a reference lies below "A" but DEL.
    if ((c >= 'A' && c != 0x7F) ||
        (c >= ' ' && c < 'A' && c != '&' && c != '<' && c != '>' && c != '"') || c == '\t' ||
        c == '\n') {
      continue;
    }
    out.append(utf8.substr(done, p - done));
    if (c < ' ' || c == 0x7F) {
      // Control characters are no text in HTML: their pictures show them, U+2400 + c, DEL U+2421.
      const unsigned picture = c == 0x7F ? 0x21 : c;
      // These are the UTF-8 bytes of the picture: escape, 0x1B, gives E2 90 9B, which is U+241B.
      out += '\xE2';
      out += '\x90';
      out += static_cast<char>(0x80 | picture);
    } else {
      out += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : "&quot;";
    }
    done = p + 1;
  }
  out.append(utf8.substr(done));
}

// From "/a/b" to "/a/c/d" one part is shared, so one "../" and then "c/d" follow. Equal paths give
// ".", since an empty URL would mean the current document.
std::string RelativeUrl(const std::string& from, const std::string& to) {
  const auto fromParts = PathParts(from);
  const auto toParts = PathParts(to);
  std::size_t common = 0;
  // Whole parts are compared, so "/ab" and "/abc" share nothing.
  while (common < fromParts.size() && common < toParts.size() &&
         fromParts[common] == toParts[common]) {
    ++common;
  }
  std::string url;
  for (std::size_t i = common; i < fromParts.size(); ++i) url += "../";
  for (std::size_t i = common; i < toParts.size(); ++i) {
    if (i > common) url += '/';
    AppendPercentEncoded(toParts[i], url);
  }
  return url.empty() ? "." : url;
}

}  // namespace qel
