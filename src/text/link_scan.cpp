#include "text/link_scan.h"

#include "text/mbstring.h"

namespace qel {

namespace {

// The offset of the first "*" of s that stands at a character start, or s.size(). A NUL byte is
// a one-byte character, and so is a lead byte at the end, as SplitHead takes them.
std::size_t FindStar(std::string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '*') return i;
    if (IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() && s[i + 1] != '\0') ++i;
  }
  return s.size();
}

}  // namespace

Link SplitLink(std::string_view text, std::size_t offset, std::size_t length) {
  Link link;
  link.offset = offset;
  link.length = length;
  std::string_view rest = text.substr(offset + 1, length - 2);
  const std::size_t star = FindStar(rest);
  link.file = rest.substr(0, star);
  if (star == rest.size()) return link;
  rest.remove_prefix(star + 1);
  link.id = rest.substr(0, FindStar(rest));
  return link;
}

std::optional<Link> FirstLink(std::string_view text) {
  const std::size_t open = text.find('<');
  const std::size_t close = text.find('>');
  if (open == std::string_view::npos || close == std::string_view::npos || close <= open + 1) {
    return std::nullopt;
  }
  const Link link = SplitLink(text, open, close - open + 1);
  if (IsBlankLink(link)) return std::nullopt;
  return link;
}

bool IsBlankLink(const Link& link) {
  const auto blank = [](std::string_view part) {
    for (std::size_t i = 0; i < part.size(); ++i) {
      if (part[i] == ' ' || part[i] == '\t') continue;
      if (part.substr(i, 2) == "\x81\x40") {
        ++i;
        continue;
      }
      return false;
    }
    return true;
  };
  return blank(link.file) && blank(link.id);
}

std::vector<Link> ScanLinks(std::string_view text) {
  std::vector<Link> links;
  ForEachLink(text, [&links](const Link& link) { links.push_back(link); });
  return links;
}

}  // namespace qel
