#pragma once

#include <string>

#include "text/codec.h"

// The system's Japanese texts are UTF-8 literals in the source. QEL_SJIS("...") gives the text in
// CP932, converted once, on first use, and kept for the rest of the run.
#define QEL_SJIS(utf8Literal)                                         \
  ([]() -> const std::string& {                                       \
    static const std::string converted = ::qel::ToCp932(utf8Literal); \
    return converted;                                                 \
  }())
