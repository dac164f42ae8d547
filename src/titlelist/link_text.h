#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qel {

// The file part of the links that the title list window writes: the file name of the notebook
// without its folder, upper-cased. fileName is CP932 and may be empty (a notebook never saved),
// which gives an empty file part. The name is scanned character by character, so the trail byte
// of a double-byte character is never taken for "/" nor upper-cased (0x83 0x61 is ヂ, not a
// lower-case "a").
std::string LinkFilePart(const std::string& fileName);

// One page's link text: title, TAB, "<", filePart, "*", the ID in decimal, ">", CR LF.
std::string LinkText(const std::string& title, const std::string& filePart, int32_t id);

// The page ID of a link text as LinkText writes it, read from its end, since the title and the
// file part may hold "<", "*" or a TAB themselves. Nothing when the text does not end that way.
std::optional<int32_t> LinkTextID(const std::string& linkText);

}  // namespace qel
