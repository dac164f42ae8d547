#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "model/card_list.h"
#include "text/codec.h"
#include "text/find_text.h"
#include "text/sjis_case.h"
#include "tool/commands.h"
#include "tool/notebook_input.h"
#include "tool/utf8_text.h"

namespace qel {

namespace {

// With -i the page is searched with a-z folded in every byte, trail bytes included, which is
// one quick pass: that finds every hit of the program's rule and a few more (ヂ, 0x83 0x61,
// would pass for ア, 0x83 0x41), so each is checked against the text folded by the rule.
void FoldEveryByte(const std::string& source, std::string& dest) {
  const std::size_t n = source.size();
  dest.resize(n);
  const char* s = source.data();
  char* d = dest.data();
  std::size_t i = 0;
#if defined(__SSE2__)
  // b - 'a' < 26 unsigned, 16 bytes at a time: signed compare after moving 'a' to -128.
  const __m128i shift = _mm_set1_epi8(static_cast<char>(0x80 - 'a'));
  const __m128i limit = _mm_set1_epi8(static_cast<char>(-128 + 26));
  const __m128i caseBit = _mm_set1_epi8(0x20);
  for (; i + 16 <= n; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i lower = _mm_cmplt_epi8(_mm_add_epi8(bytes, shift), limit);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                     _mm_sub_epi8(bytes, _mm_and_si128(lower, caseBit)));
  }
#endif
  for (; i < n; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    d[i] = static_cast<char>(b - (static_cast<unsigned char>(b - 'a') < 26 ? 0x20 : 0));
  }
}

struct Pattern {
  std::string bytes;     // as the program's find compares: a-z of one-byte characters folded
  std::string searched;  // bytes, or with -i every a-z byte folded
  bool ignoreCase = false;
};

// The next hit at or after from in text, searched being text or, with -i, text folded in every
// byte; -1 when there is none.
int NextHit(int from, const Pattern& pattern, const std::string& text,
            const std::string& searched) {
  const int size = static_cast<int>(text.size());
  for (; from < size; ++from) {
    from = FindForward(from, pattern.searched, searched);
    if (from < 0 || !pattern.ignoreCase) return from;
    // A hit starts at a character start, so the piece folds as it does within the text.
    if (UpperCaseSingleByte(text.substr(from, pattern.bytes.size())) == pattern.bytes) return from;
  }
  return -1;
}

// Writes one line per line of text that holds a hit.
bool GrepPage(const std::string& prefix, const std::string& text, const std::string& searched,
              const Pattern& pattern, bool raw, std::string& out) {
  bool found = false;
  std::size_t lineStart = 0;
  std::size_t lineNumber = 1;
  int from = 0;
  int hit = 0;
  while ((hit = NextHit(from, pattern, text, searched)) >= 0) {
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
  Pattern pattern;
  pattern.ignoreCase = options.ignoreCase;
  pattern.bytes = options.ignoreCase ? UpperCaseSingleByte(encoded.bytes) : encoded.bytes;
  pattern.searched = pattern.bytes;
  if (options.ignoreCase) FoldEveryByte(encoded.bytes, pattern.searched);
  bool failed = false;
  bool found = false;
  std::string folded;
  std::string out;
  for (const std::string& notebook : options.notebooks) {
    const bool read = ForEachPage(notebook, io, [&](const CardData& page) {
      const std::string* searched = &page.Text;
      if (options.ignoreCase) {
        FoldEveryByte(page.Text, folded);
        searched = &folded;
      }
      const std::string prefix = NotebookLabel(notebook, io) + ':' + std::to_string(page.ID) + ':';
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
