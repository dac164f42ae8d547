#pragma once

#include <string>

#include "tool/tool_io.h"

namespace qel {

/// A message of the notebook reader (UTF-8, lines joined by "\n"), which the program shows in
/// Japanese, in the tool's language: in English the reader's known wording is put in English and
/// anything else is left as it is.
std::string ModelMessage(std::string utf8, Language language);

}  // namespace qel
