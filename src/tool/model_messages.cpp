/*
 * Puts the reader's known Japanese wording into English by running a table of patterns over the
 * message, one after another.
 */
#include "tool/model_messages.h"

#include <regex>

namespace qel {

std::string ModelMessage(std::string utf8, Language language) {
  if (language == Language::Japanese) return utf8;
  struct Wording {
    std::regex japanese;
    const char* english;
  };
  // Static, so the patterns are compiled once. Several can change one message, and $1 carries the
  // number over: "\n12ページ\n" becomes "\npage 12\n".
  static const Wording kWordings[] = {
      {std::regex("^ファイルが不正\n"), "damaged file\n"},
      {std::regex("\n([0-9]+)ページ\n"), "\npage $1\n"},
      {std::regex("ページ外の行 ([0-9]+) か所$"), "$1 runs of lines outside any page"},
      {std::regex("ページの途中でファイルが終わっています \\(([0-9]+) バイト不足\\)$"),
       "the file ends inside the page ($1 bytes missing)"},
      {std::regex("' は整数ではありません$"), "' is not an integer"},
      {std::regex("' の読み込みエラー: "), "': read error: "},
  };
  for (const Wording& wording : kWordings) {
    utf8 = std::regex_replace(utf8, wording.japanese, wording.english);
  }
  return utf8;
}

}  // namespace qel
