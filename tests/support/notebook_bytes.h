#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qel::test {

struct PageSpec {
  int32_t id;
  std::string title;  // CP932
  std::string text;   // CP932, CR LF line ends
};

// A notebook file as the writer lays it out.
inline std::string NotebookBytes(const std::vector<PageSpec>& pages) {
  std::string bytes = "QEL@010\r\n";
  for (const PageSpec& page : pages) {
    bytes += "$Title@" + std::to_string(page.id) + "@" + page.title + "@" +
             std::to_string(page.text.size()) + "\r\n" + page.text;
  }
  return bytes;
}

}  // namespace qel::test
