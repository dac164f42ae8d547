/*
 * Joins a page's title, the notebook's file part and the page ID into link text.
 */
#include "titlelist/link_text.h"

#include "text/path_rules.h"
#include "text/sjis_case.h"

namespace qel {

std::string LinkFilePart(const std::string& fileName) {
  return UpperCaseSingleByte(NameWithoutDirectory(fileName));
}

std::string LinkText(const std::string& title, const std::string& filePart, int32_t id) {
  std::string link;
  // Six fixed characters and at most 11 for the ID ("-2147483648") make 17.
  link.reserve(title.size() + filePart.size() + 20);
  link += title;
  link += '\t';
  link += '<';
  link += filePart;
  link += '*';
  link += std::to_string(id);
  link += ">\r\n";
  return link;
}

}  // namespace qel
