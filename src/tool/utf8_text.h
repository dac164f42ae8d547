#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

// Page text (CP932, lines ended by CR LF) as UTF-8 for terminals and files: lines end with "\n";
// a lone CR, a lone LF and a NUL come as their control pictures, as the text area shows them;
// everything else is the codec's decoding. TextFromUtf8 reads it back byte for byte.
void AppendTextAsUtf8(std::string_view cp932, std::string& out);
std::string TextAsUtf8(std::string_view cp932);

// A character of a UTF-8 file that CP932 cannot hold. line and column count from 1.
struct Unencodable {
  std::size_t line = 0;
  std::size_t column = 0;
  char32_t character = 0;  // U+FFFD for bytes that are no UTF-8
};

struct TextFromUtf8Result {
  std::string bytes;                     // CP932
  std::vector<Unencodable> unencodable;  // in the order found
};

/// The CP932 text of UTF-8 as TextAsUtf8 writes it, or as an editor writes it: "\n" and "\r\n"
/// end lines (each becomes CR LF), the control pictures give back their bytes. Characters that
/// CP932 cannot hold are listed, numbered from firstLine on, and left out of bytes, or written
/// as "〓" when replace is set.
TextFromUtf8Result TextFromUtf8(std::string_view utf8, bool replace, std::size_t firstLine = 1);

}  // namespace qel
