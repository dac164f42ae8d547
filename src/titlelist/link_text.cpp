#include "titlelist/link_text.h"

#include "text/mbstring.h"

namespace qel {

std::string LinkFilePart(const std::string& fileName) {
  std::size_t nameStart = 0;
  for (std::size_t i = 0; i < fileName.size();) {
    if (IsDoubleByteChar(fileName.c_str() + i)) {
      i += 2;
    } else {
      if (fileName[i] == '/') nameStart = i + 1;
      ++i;
    }
  }
  std::string part = fileName.substr(nameStart);
  for (std::size_t i = 0; i < part.size();) {
    if (IsDoubleByteChar(part.c_str() + i)) {
      i += 2;
    } else {
      if (part[i] >= 'a' && part[i] <= 'z') part[i] = static_cast<char>(part[i] - 'a' + 'A');
      ++i;
    }
  }
  return part;
}

std::string LinkText(const std::string& title, const std::string& filePart, int32_t id) {
  std::string link;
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
