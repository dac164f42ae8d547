// Decodes any bytes as CP932 and encodes the text again. The codec is lossless: encoding the
// decoded text never reports a character and gives the bytes back, and the widths the display
// layer counts with add up to the number of bytes. Bytes taken as UTF-8 may be refused, but what
// encodes must encode the same way again after a decode.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "text/codec.h"

namespace {

// The code points of valid UTF-8 (as the decoder writes it), added up by Cp932Width.
std::size_t Cp932Bytes(std::string_view utf8) {
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (i + length > utf8.size()) std::abort();
    char32_t codePoint = length == 1   ? lead
                         : length == 2 ? lead & 0x1F
                         : length == 3 ? lead & 0x0F
                                       : lead & 0x07;
    for (std::size_t k = 1; k < length; ++k) {
      codePoint = (codePoint << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    bytes += static_cast<std::size_t>(qel::Cp932Width(codePoint));
    i += length;
  }
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const std::string text = qel::DecodeCp932(bytes);
  const qel::EncodeResult back = qel::EncodeCp932(text);
  if (!back.ok() || back.bytes != bytes) std::abort();
  if (Cp932Bytes(text) != bytes.size()) std::abort();

  const qel::EncodeResult typed = qel::EncodeCp932(bytes);
  if (typed.ok()) {
    const qel::EncodeResult again = qel::EncodeCp932(qel::DecodeCp932(typed.bytes));
    if (!again.ok() || again.bytes != typed.bytes) std::abort();
  } else if (typed.badOffset >= bytes.size()) {
    std::abort();
  }
  return 0;
}
