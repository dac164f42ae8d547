#pragma once

#include <QString>
#include <string>

namespace qel {

// The display edge: CP932 bytes to QString and back, through the codec, without losing a byte.

QString ToQString(const std::string& cp932);

// Throws ConvertError naming the first character that CP932 cannot hold.
std::string FromQString(const QString& text);

// UTF-8 of text for the codec. QString would turn half of a surrogate pair into "?" without a
// word: it throws ConvertError naming it instead.
std::string Utf8Of(const QString& text);

}  // namespace qel
