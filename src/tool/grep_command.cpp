#include <cstring>

#include "model/card_list.h"
#include "search/find_text.h"
#include "text/codec.h"
#include "text/sjis_case.h"
#include "tool/commands.h"
#include "tool/notebook_input.h"
#include "tool/utf8_text.h"

namespace qel {

namespace {

// Writes one line per line of text that holds a hit. searched is text itself or its upper-cased
// copy, with the same characters in the same places.
bool GrepPage(const std::string& prefix, const std::string& text, const std::string& searched,
              const std::string& pattern, bool raw, std::string& out) {
  bool found = false;
  std::size_t lineStart = 0;
  std::size_t lineNumber = 1;
  int from = 0;
  int hit = 0;
  while (from < static_cast<int>(text.size()) &&
         (hit = FindForward(from, pattern, searched)) >= 0) {
    // Only CR LF ends a line of page text; a lone LF is part of its line.
    const char* t = text.data();
    for (std::size_t p = lineStart;;) {
      const void* lf = std::memchr(t + p, '\n', hit - p);
      if (lf == nullptr) break;
      p = static_cast<const char*>(lf) - t + 1;
      if (p >= 2 && t[p - 2] == '\r') {
        lineStart = p;
        ++lineNumber;
      }
    }
    std::size_t lineEnd = text.find("\r\n", hit);
    if (lineEnd == std::string::npos) lineEnd = text.size();
    out += prefix;
    out += std::to_string(lineNumber);
    out += ':';
    const std::string_view line(t + lineStart, lineEnd - lineStart);
    if (raw) {
      out += line;
    } else {
      AppendTextAsUtf8(line, out);
    }
    out += '\n';
    found = true;
    if (lineEnd + 2 > text.size()) break;
    lineStart = lineEnd + 2;
    ++lineNumber;
    from = static_cast<int>(lineStart);
  }
  return found;
}

}  // namespace

int Grep(const GrepOptions& options, const ToolIo& io) {
  const EncodeResult encoded = EncodeCp932(options.pattern);
  if (!encoded.ok()) {
    io.Error(io.Say({"検索文字列に CP932 にない文字があります: ",
                     "the pattern holds a character that CP932 cannot hold: "}) +
             CodePointName(encoded.badChar));
    return kExitFailure;
  }
  if (encoded.bytes.empty()) {
    io.Error(io.Say({"検索文字列が空です", "the pattern is empty"}));
    return kExitFailure;
  }
  const std::string pattern =
      options.ignoreCase ? UpperCaseSingleByte(encoded.bytes) : encoded.bytes;
  bool failed = false;
  bool found = false;
  std::string upper;
  std::string out;
  for (const std::string& notebook : options.notebooks) {
    const bool read = ForEachPage(notebook, io, [&](const CardData& page) {
      const std::string* searched = &page.Text;
      if (options.ignoreCase) {
        UpperCaseSingleByte(page.Text, upper);
        searched = &upper;
      }
      const std::string prefix = notebook + ':' + std::to_string(page.ID) + ':';
      found |= GrepPage(prefix, page.Text, *searched, pattern, options.raw, out);
      if (out.size() > (1 << 16)) {
        io.out << out;
        out.clear();
      }
    });
    failed |= !read;
  }
  io.out << out;
  if (failed) return kExitFailure;
  return found ? kExitSuccess : kExitFindings;
}

}  // namespace qel
