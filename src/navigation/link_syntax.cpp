/*
 * Finds the first bracketed link in a text and cuts its content at the asterisks into a file part
 * and an ID part.
 */
#include "navigation/link_syntax.h"

#include "text/mbstring.h"

namespace qel {

std::optional<LinkParts> ParseLink(const std::string& text) {
  const std::size_t open = text.find('<');
  const std::size_t close = text.find('>');
  if (open == std::string::npos || close == std::string::npos || close <= open + 1) {
    return std::nullopt;
  }
  std::string rest = text.substr(open + 1, close - open - 1);
  LinkParts link;
  SplitHead(rest, "*", link.file);
  SplitHead(rest, "*", link.id);
  return link;
}

}  // namespace qel
