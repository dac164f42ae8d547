#include "titlelist/link_text.h"

#include <charconv>
#include <string_view>

#include "text/path_rules.h"
#include "text/sjis_case.h"

namespace qel {

std::string LinkFilePart(const std::string& fileName) {
  return UpperCaseSingleByte(NameWithoutDirectory(fileName));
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

std::optional<int32_t> LinkTextID(const std::string& linkText) {
  static constexpr std::string_view kEnd = ">\r\n";
  const std::string_view text(linkText);
  if (!text.ends_with(kEnd)) return std::nullopt;
  // "*" is never a trail byte, and the ID holds none.
  const std::string_view head = text.substr(0, text.size() - kEnd.size());
  const size_t star = head.rfind('*');
  if (star == std::string_view::npos) return std::nullopt;
  const char* first = head.data() + star + 1;
  const char* last = head.data() + head.size();
  int32_t id = 0;
  const auto [end, error] = std::from_chars(first, last, id);
  if (error != std::errc() || end != last) return std::nullopt;
  return id;
}

}  // namespace qel
