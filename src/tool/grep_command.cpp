#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "model/card_list.h"
#include "text/codec.h"
#include "text/find_text.h"
#include "text/fold_matcher.h"
#include "text/mbstring.h"
#include "text/sjis_case.h"
#include "tool/commands.h"
#include "tool/duplicate_codes.h"
#include "tool/json_string.h"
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

bool IsWordByte(unsigned char b) {
  return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '_';
}

// A page as it is searched: the characters that CP932 holds twice under one code, with -i also
// folded in every byte. Offsets are the page's own, as both keep every byte in place.
struct SearchedPage {
  const std::string* text = nullptr;       // the page as it stands, for output and -i's check
  const std::string* canonical = nullptr;  // one code per character
  const std::string* searched = nullptr;   // canonical, or with -i folded in every byte
};

// One pattern, found by the program's find or with --fold by the find-all window's folding.
class PatternSearch {
 public:
  PatternSearch(std::string bytes, const GrepOptions& options) : ignoreCase_(options.ignoreCase) {
    if (options.fold) {
      FoldOptions fold;
      fold.matchCase = !options.ignoreCase;
      fold.ignoreWidth = true;
      fold.ignoreKana = true;
      folded_ = std::make_unique<FoldMatcher>(bytes, fold);
    }
    bytes_ = options.ignoreCase ? UpperCaseSingleByte(bytes) : bytes;
    searched_ = bytes_;
    if (options.ignoreCase) FoldEveryByte(bytes, searched_);
  }

  /// The next hit at or after from (a character start), before stop.
  std::optional<TextHit> Next(const SearchedPage& page, std::size_t from, std::size_t stop) const {
    if (folded_) {
      ScanCursor cursor{from, from};
      TextHit hit;
      if (!folded_->NextHit(*page.canonical, cursor, stop, hit)) return std::nullopt;
      return hit;
    }
    const std::string& text = *page.canonical;
    const int size = static_cast<int>(std::min(stop, text.size()));
    for (int at = static_cast<int>(from); at < size; ++at) {
      at = FindForward(at, searched_, *page.searched);
      if (at < 0 || at >= size) return std::nullopt;
      // A hit starts at a character start, so the piece folds as it does within the text.
      if (!ignoreCase_ || UpperCaseSingleByte(text.substr(at, bytes_.size())) == bytes_) {
        return TextHit{static_cast<std::size_t>(at), bytes_.size()};
      }
    }
    return std::nullopt;
  }

 private:
  bool ignoreCase_;
  std::string bytes_;     // as the program's find compares: a-z of one-byte characters folded
  std::string searched_;  // bytes_, or with -i every a-z byte folded
  std::unique_ptr<FoldMatcher> folded_;
};

// Stops reading: a notebook (-l) or everything (-q, or output that cannot be written).
struct StopNotebook {};
struct StopAll {};

class Grepper {
 public:
  Grepper(const GrepOptions& options, const ToolIo& io) : options_(options), io_(io) {}

  /// False after telling why a pattern cannot be searched.
  bool Compile() {
    for (const std::string& pattern : options_.patterns) {
      const EncodeResult encoded = EncodeCp932(pattern);
      if (!encoded.ok()) {
        io_.Error(io_.Say({"検索文字列に CP932 にない文字があります: ",
                           "the pattern holds a character that CP932 cannot hold: "}) +
                  CodePointName(encoded.badChar));
        return false;
      }
      if (encoded.bytes.empty()) {
        io_.Error(io_.Say({"検索文字列が空です", "the pattern is empty"}));
        return false;
      }
      std::string bytes = encoded.bytes;
      canonicalText_ |= CanonicalizeDuplicateCodes(bytes);
      searches_.emplace_back(std::move(bytes), options_);
    }
    return true;
  }

  void BeginNotebook(const std::string& label) {
    label_ = label;
    lines_ = 0;
  }

  /// Searches a page whose text starts on line textLine of the notebook file.
  void Page(const CardData& page, int64_t textLine) {
    textLine_ = textLine;
    breaksCounted_ = 0;
    breaksBefore_ = 0;
    SearchedPage searched{&page.Text, &page.Text, &page.Text};
    if (canonicalText_) {
      canonical_ = page.Text;
      CanonicalizeDuplicateCodes(canonical_);
      searched.canonical = &canonical_;
    }
    searched.searched = searched.canonical;
    if (options_.ignoreCase && !options_.fold) {
      FoldEveryByte(*searched.canonical, folded_);
      searched.searched = &folded_;
    }
    if (options_.invert) {
      InvertedLines(page, searched);
    } else {
      HitLines(page, searched);
    }
    Flush(false);
  }

  void EndNotebook() {
    if (options_.count && !options_.quiet && !options_.filesWithMatches) {
      out_ += Label() + Separator() + std::to_string(lines_) + '\n';
    }
    Flush(false);
  }

  void Finish() {
    if (options_.json) {
      out_ += firstJson_ ? "[]\n" : "\n]\n";
      firstJson_ = false;
    }
    Flush(true);
  }

  bool Found() const { return found_; }

 private:
  // The line of the notebook file on which the byte at offset of the page's text stands. Asked
  // for offsets that only grow, so the page is counted through once.
  int64_t FileLine(const std::string& text, std::size_t offset) {
    if (offset < breaksCounted_) {
      breaksCounted_ = 0;
      breaksBefore_ = 0;
    }
    const char* begin = text.data();
    breaksBefore_ += std::count(begin + breaksCounted_, begin + offset, '\n');
    breaksCounted_ = offset;
    return textLine_ + breaksBefore_;
  }

  // The first hit of any pattern at or after from, before stop; with -w one that stands apart
  // from letters, digits and "_" on both sides.
  std::optional<TextHit> NextHit(const SearchedPage& page, std::size_t lineStart, std::size_t from,
                                 std::size_t stop) const {
    std::optional<TextHit> best;
    for (const PatternSearch& search : searches_) {
      for (std::size_t at = from; at < stop;) {
        const auto hit = search.Next(page, at, stop);
        if (!hit) break;
        if (!options_.word || StandsApart(*page.text, lineStart, *hit)) {
          if (!best || hit->offset < best->offset ||
              (hit->offset == best->offset && hit->length > best->length)) {
            best = hit;
          }
          break;
        }
        at = NextCharacter(*page.text, hit->offset);
      }
    }
    return best;
  }

  static std::size_t NextCharacter(const std::string& text, std::size_t at) {
    return at + (at + 1 < text.size() && IsLeadByte(static_cast<unsigned char>(text[at])) &&
                         text[at + 1] != '\0'
                     ? 2
                     : 1);
  }

  static bool StandsApart(const std::string& text, std::size_t lineStart, const TextHit& hit) {
    const std::size_t end = hit.offset + hit.length;
    if (end < text.size() && IsWordByte(static_cast<unsigned char>(text[end]))) return false;
    if (hit.offset == lineStart) return true;
    // The character before the hit, found by stepping from the line's start.
    std::size_t before = lineStart;
    for (std::size_t p = lineStart; p < hit.offset; p = NextCharacter(text, p)) before = p;
    return hit.offset - before != 1 || !IsWordByte(static_cast<unsigned char>(text[before]));
  }

  static std::size_t LineEnd(const std::string& text, std::size_t from) {
    const std::size_t end = text.find("\r\n", from);
    return end == std::string::npos ? text.size() : end;
  }

  void HitLines(const CardData& page, const SearchedPage& searched) {
    const std::string& text = page.Text;
    std::size_t lineStart = 0;
    std::size_t lineNumber = 1;
    std::size_t from = 0;
    // The first hit after a line, met while looking for more on it, is the next line's start.
    std::optional<TextHit> pending;
    for (;;) {
      const auto first = pending && pending->offset >= from
                             ? pending
                             : NextHit(searched, lineStart, from, text.size());
      if (!first) break;
      // Only CR LF ends a line of page text; a lone LF is part of its line.
      for (std::size_t p = lineStart;;) {
        const std::size_t crlf = text.find("\r\n", p);
        if (crlf == std::string::npos || crlf + 2 > first->offset) break;
        lineStart = crlf + 2;
        p = lineStart;
        ++lineNumber;
      }
      const std::size_t lineEnd = LineEnd(text, first->offset);
      std::vector<TextHit> hits = {*first};
      pending.reset();
      for (std::size_t at = first->offset + first->length;;) {
        const auto more = NextHit(searched, lineStart, at, text.size());
        if (more && more->offset + more->length > lineEnd) pending = more;
        if (!more || more->offset + more->length > lineEnd) break;
        hits.push_back(*more);
        at = more->offset + more->length;
      }
      // A hit that runs over the line's end (a pattern with a line break in it) belongs to it.
      const std::size_t shownEnd = std::max(lineEnd, hits.back().offset + hits.back().length);
      Line(page, lineNumber, std::string_view(text).substr(lineStart, shownEnd - lineStart),
           lineStart, hits);
      const std::size_t next = LineEnd(text, shownEnd);
      if (next + 2 > text.size()) break;
      lineNumber += 1 + CountLineBreaks(text, lineEnd, next);
      lineStart = next + 2;
      from = lineStart;
    }
  }

  static std::size_t CountLineBreaks(const std::string& text, std::size_t from, std::size_t to) {
    std::size_t count = 0;
    for (std::size_t p = text.find("\r\n", from); p != std::string::npos && p < to;
         p = text.find("\r\n", p + 2)) {
      ++count;
    }
    return count;
  }

  void InvertedLines(const CardData& page, const SearchedPage& searched) {
    const std::string& text = page.Text;
    std::size_t lineNumber = 1;
    for (std::size_t lineStart = 0; lineStart <= text.size(); ++lineNumber) {
      const std::size_t lineEnd = LineEnd(text, lineStart);
      // The text after a final CR LF is no line.
      if (lineStart == text.size() && lineStart > 0) break;
      const auto hit = NextHit(searched, lineStart, lineStart, lineEnd);
      if (!hit || hit->offset + hit->length > lineEnd) {
        Line(page, lineNumber, std::string_view(text).substr(lineStart, lineEnd - lineStart),
             lineStart, {});
      }
      lineStart = lineEnd + 2;
    }
  }

  std::string Label() const {
    return options_.color ? "\x1b[35m\x1b[K" + label_ + "\x1b[m\x1b[K" : label_;
  }
  std::string Separator() const { return options_.color ? "\x1b[36m\x1b[K:\x1b[m\x1b[K" : ":"; }
  std::string Number(const std::string& n) const {
    return options_.color ? "\x1b[32m\x1b[K" + n + "\x1b[m\x1b[K" : n;
  }

  void AppendPiece(std::string_view cp932, std::string& out) const {
    if (options_.raw) {
      out += cp932;
    } else {
      AppendTextAsUtf8(cp932, out);
    }
  }

  // A line with a hit (or, with -v, without one): hits are offsets in the page's text.
  void Line(const CardData& page, std::size_t number, std::string_view line, std::size_t lineStart,
            const std::vector<TextHit>& hits) {
    found_ = true;
    ++lines_;
    if (options_.quiet) throw StopAll{};
    if (options_.filesWithMatches) {
      out_ += Label() + '\n';
      throw StopNotebook{};
    }
    if (options_.count) return;
    if (options_.json) {
      JsonLine(page, number, line, lineStart, hits);
      return;
    }
    // -n: the file and its line, as editors read them, where the first hit stands.
    const auto prefix = [&](std::size_t at) {
      if (options_.lineNumbers) {
        return Label() + Separator() + Number(std::to_string(FileLine(page.Text, at))) +
               Separator();
      }
      return Label() + Separator() + Number(std::to_string(page.ID)) + Separator() +
             Number(std::to_string(number)) + Separator();
    };
    if (options_.onlyMatching) {
      for (const TextHit& hit : hits) {
        out_ += prefix(hit.offset);
        if (options_.color) out_ += kMatchStart;
        AppendPiece(line.substr(hit.offset - lineStart, hit.length), out_);
        if (options_.color) out_ += kMatchEnd;
        out_ += '\n';
      }
      return;
    }
    out_ += prefix(hits.empty() ? lineStart : hits.front().offset);
    if (!options_.color) {
      AppendPiece(line, out_);
    } else {
      std::size_t done = 0;
      for (const TextHit& hit : hits) {
        AppendPiece(line.substr(done, hit.offset - lineStart - done), out_);
        out_ += kMatchStart;
        AppendPiece(line.substr(hit.offset - lineStart, hit.length), out_);
        out_ += kMatchEnd;
        done = hit.offset - lineStart + hit.length;
      }
      AppendPiece(line.substr(done), out_);
    }
    out_ += '\n';
  }

  static std::size_t CodePoints(std::string_view utf8) {
    std::size_t count = 0;
    for (const char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
  }

  void JsonLine(const CardData& page, std::size_t number, std::string_view line,
                std::size_t lineStart, const std::vector<TextHit>& hits) {
    out_ += firstJson_ ? "[\n" : ",\n";
    firstJson_ = false;
    out_ += "  {\"notebook\": ";
    AppendJsonString(label_, out_);
    out_ += ", \"id\": " + std::to_string(page.ID) + ", \"line\": " + std::to_string(number) +
            ", \"file_line\": " + std::to_string(FileLine(page.Text, lineStart)) + ", \"text\": ";
    std::string text;
    std::string matches;
    std::size_t done = 0;
    std::size_t characters = 0;
    for (const TextHit& hit : hits) {
      const std::size_t before = text.size();
      AppendTextAsUtf8(line.substr(done, hit.offset - lineStart - done), text);
      characters += CodePoints(std::string_view(text).substr(before));
      const std::size_t start = characters;
      const std::size_t at = text.size();
      AppendTextAsUtf8(line.substr(hit.offset - lineStart, hit.length), text);
      characters += CodePoints(std::string_view(text).substr(at));
      matches += std::string(matches.empty() ? "" : ", ") + "{\"start\": " + std::to_string(start) +
                 ", \"end\": " + std::to_string(characters) +
                 ", \"file_line\": " + std::to_string(FileLine(page.Text, hit.offset)) + "}";
      done = hit.offset - lineStart + hit.length;
    }
    AppendTextAsUtf8(line.substr(done), text);
    AppendJsonString(text, out_);
    out_ += ", \"matches\": [" + matches + "]}";
  }

  // Writes what has gathered, now or once it is large; output that cannot be written stops it
  // all, as with SIGPIPE ignored a closed pipe would otherwise read every notebook to the end.
  void Flush(bool now) {
    if (!now && out_.size() < (1 << 16)) return;
    io_.out << out_;
    out_.clear();
    if (!now) io_.out.flush();
    if (!io_.out) throw StopAll{};
  }

  static constexpr const char* kMatchStart = "\x1b[01;31m\x1b[K";
  static constexpr const char* kMatchEnd = "\x1b[m\x1b[K";

  const GrepOptions& options_;
  const ToolIo& io_;
  std::vector<PatternSearch> searches_;
  bool canonicalText_ = false;
  std::string canonical_;
  std::string folded_;
  std::string out_;
  std::string label_;
  std::size_t lines_ = 0;
  int64_t textLine_ = 1;
  std::size_t breaksCounted_ = 0;  // the bytes of the page's text that FileLine has counted
  int64_t breaksBefore_ = 0;       // and the LF bytes among them
  bool found_ = false;
  bool firstJson_ = true;
};

}  // namespace

int Grep(const GrepOptions& options, const ToolIo& io) {
  Grepper grepper(options, io);
  if (!grepper.Compile()) return kExitFailure;
  bool failed = false;
  try {
    for (const std::string& notebook : options.notebooks) {
      grepper.BeginNotebook(NotebookLabel(notebook, io));
      try {
        const auto page = [&](const CardData& p, int64_t textLine) { grepper.Page(p, textLine); };
        failed |= options.lineNumbers || options.json
                      ? !ForEachPageWithLines(notebook, io, page)
                      : !ForEachPage(notebook, io, [&](const CardData& p) { page(p, 0); });
      } catch (const StopNotebook&) {
      }
      grepper.EndNotebook();
    }
    grepper.Finish();
  } catch (const StopAll&) {
    if (!io.out) return kExitFailure;
    // -q: a hit is all that was asked; a notebook that failed before it does not count.
    return kExitSuccess;
  }
  if (failed) return kExitFailure;
  return grepper.Found() ? kExitSuccess : kExitFindings;
}

}  // namespace qel
