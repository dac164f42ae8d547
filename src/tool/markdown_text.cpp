#include "tool/markdown_text.h"

#include <cctype>

namespace qel {

namespace {

constexpr std::string_view kSpace = "&#32;";
constexpr std::string_view kTab = "&#9;";
// GFM viewers make links of bare addresses ("http://…", "www.…"), reading the raw line and so
// the escapes in it: the ":" before "//" and the "w" that starts "www." are written so that no
// address is seen. (A mail address becomes a link after the escapes are read, which shows it as
// written.)
constexpr std::string_view kW = "&#119;";

// Characters escaped wherever they stand: each can start emphasis, code, a link, raw HTML, an
// entity, a table cell, strikethrough or a heading, or is the escape itself.
bool AlwaysEscaped(char c) {
  switch (c) {
    case '\\':
    case '`':
    case '*':
    case '_':
    case '[':
    case ']':
    case '<':
    case '&':
    case '~':
    case '|':
    case '!':
    case '#':
    case '$':
      return true;
    default:
      return false;
  }
}

// Characters that start a block only as a line's first character: a list item, a setext
// underline, a thematic break or a block quote.
bool EscapedFirst(char c) { return c == '-' || c == '+' || c == '=' || c == '>'; }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsAsciiPunctuation(char c) {
  return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') ||
         (c >= '{' && c <= '~');
}

void AppendLine(std::string_view line, std::size_t lineStart,
                const std::vector<MarkdownLink>& links, std::size_t& nextLink, std::string& out) {
  std::size_t lead = 0;
  while (lead < line.size() && IsBlank(line[lead])) ++lead;
  std::size_t trail = line.size();
  while (trail > lead && IsBlank(line[trail - 1])) --trail;
  // An ordered list item starts with digits and "." or ")".
  std::size_t digits = lead;
  while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
  const std::size_t listMark = digits > lead ? digits : std::string_view::npos;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const std::size_t at = lineStart + i;
    if (nextLink < links.size() && links[nextLink].begin == at) out += '[';
    const char c = line[i];
    if (IsBlank(c) && (i < lead || i >= trail)) {
      out += c == ' ' ? kSpace : kTab;
    } else if (c == 'w' && line.substr(i).starts_with("www.") &&
               (i == 0 || !std::isalnum(static_cast<unsigned char>(line[i - 1])))) {
      out += kW;
    } else if (AlwaysEscaped(c) || (i == lead && EscapedFirst(c)) ||
               (i == listMark && (c == '.' || c == ')')) ||
               (c == ':' && line.substr(i + 1).starts_with("//"))) {
      out += '\\';
      out += c;
    } else {
      out += c;
    }
    if (nextLink < links.size() && links[nextLink].end == at + 1) {
      out += "](<";
      for (char h : links[nextLink].href) {
        if (h == '<' || h == '>' || h == '\\') out += '\\';
        out += h;
      }
      out += ">)";
      ++nextLink;
    }
  }
}

// Reads a line written by AppendLine; breakAtEnd tells whether it ended with a hard break.
std::string ReadLine(std::string_view line, bool& breakAtEnd) {
  std::string out;
  breakAtEnd = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '\\') {
      if (i + 1 == line.size()) {
        breakAtEnd = true;
      } else if (IsAsciiPunctuation(line[i + 1])) {
        out += line[++i];
      } else {
        out += c;
      }
    } else if (c == '&' && line.substr(i).starts_with(kSpace)) {
      out += ' ';
      i += kSpace.size() - 1;
    } else if (c == '&' && line.substr(i).starts_with(kTab)) {
      out += '\t';
      i += kTab.size() - 1;
    } else if (c == '&' && line.substr(i).starts_with(kW)) {
      out += 'w';
      i += kW.size() - 1;
    } else if (c == '[') {
      // A link's own brackets: its text stays, its destination goes.
    } else if (c == ']' && i + 1 < line.size() && line[i + 1] == '(') {
      std::size_t p = i + 2;
      const bool angled = p < line.size() && line[p] == '<';
      for (; p < line.size(); ++p) {
        if (line[p] == '\\') {
          ++p;
        } else if (angled ? line[p] == '>' : line[p] == ')') {
          break;
        }
      }
      if (angled && p + 1 < line.size() && line[p + 1] == ')') ++p;
      i = p;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string MarkdownOfText(std::string_view text, const std::vector<MarkdownLink>& links) {
  // The line breaks after the last character that shows stay as they are.
  std::size_t core = text.size();
  while (core > 0 && text[core - 1] == '\n') --core;
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  std::size_t nextLink = 0;
  for (std::size_t start = 0; start < core;) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos || end > core) end = core;
    AppendLine(text.substr(start, end - start), start, links, nextLink, out);
    if (end < core) out += "\\\n";
    start = end + 1;
  }
  out.append(text.size() - core, '\n');
  return out;
}

std::string MarkdownOfLine(std::string_view line) {
  std::string out;
  std::size_t noLink = 0;
  AppendLine(line, 0, {}, noLink, out);
  return out;
}

std::string TextOfMarkdown(std::string_view markdown) {
  std::size_t core = markdown.size();
  while (core > 0 && markdown[core - 1] == '\n') --core;
  std::string out;
  for (std::size_t start = 0; start < core;) {
    std::size_t end = markdown.find('\n', start);
    if (end == std::string_view::npos || end > core) end = core;
    std::string_view line = markdown.substr(start, end - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    bool hardBreak = false;
    out += ReadLine(line, hardBreak);
    if (end < core) out += '\n';
    start = end + 1;
  }
  out.append(markdown.size() - core, '\n');
  return out;
}

std::string LineOfMarkdown(std::string_view line) {
  bool hardBreak = false;
  return ReadLine(line, hardBreak);
}

}  // namespace qel
