// ls and cat.
#include <charconv>
#include <cstdint>
#include <optional>

#include "model/card_list.h"
#include "text/codec.h"
#include "tool/commands.h"
#include "tool/json_string.h"
#include "tool/notebook_input.h"
#include "tool/utf8_text.h"

namespace qel {

namespace {

// Takes a decimal int32_t that fills the whole argument; an empty one, "12a" or a number out of
// range gives none.
std::optional<int32_t> ParseId(const std::string& text) {
  int32_t id = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, id);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return id;
}

// Gives the index from 0, or -1 for no page. Under Either a number is tried as an ID first and
// then as a title, so "2024" finds the page titled so when no page has that ID. "*12" is an ID
// without that second try, but under Title it is a title like other text.
int FindPage(const CardList& pages, const std::string& page, PageKey key) {
  if (key != PageKey::Title) {
    if (!page.empty() && page[0] == '*') {
      const auto id = ParseId(page.substr(1));
      return id ? pages.IndexOfID(*id) : -1;
    }
    if (const auto id = ParseId(page)) {
      const int index = pages.IndexOfID(*id);
      if (index >= 0 || key == PageKey::Id) return index;
    } else if (key == PageKey::Id) {
      return -1;
    }
  }
  // Titles are compared as CP932 bytes; an argument that cannot be encoded matches none.
  const EncodeResult title = EncodeCp932(page);
  return title.ok() ? pages.IndexOfTitle(title.bytes) : -1;
}

// A title in a TAB-separated line: a TAB would start a new column and control characters would
// reach the terminal, so they are escaped as C and JSON write them, and so is the backslash.
void AppendTitleField(const std::string& cp932, std::string& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  const std::string utf8 = TextAsUtf8(cp932);
  // Going byte by byte is enough: the bytes of longer UTF-8 characters are 0x80 or above and meet
  // none of the tests. An escape character, 0x1B, comes out as "\x1b".
  for (const char c : utf8) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\t') {
      out += "\\t";
    } else if (b < 0x20 || b == 0x7F) {
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 0xF];
    } else {
      out += c;
    }
  }
}

}  // namespace

int ListPages(const std::string& notebook, bool json, bool raw, const ToolIo& io) {
  if (json && raw) {
    io.Error(io.Say({"--json と --raw は一緒に使えません", "--json and --raw cannot be combined"}));
    return kExitFailure;
  }
  CardList pages;
  if (!LoadNotebook(notebook, pages, io)) return kExitFailure;
  std::string out;
  if (json) out += "[\n";
  for (int i = 0; i < pages.Count(); ++i) {
    const CardData& page = pages.Items(i);
    const std::string position = std::to_string(i + 1);
    const std::string id = std::to_string(page.ID);
    if (json) {
      out += "  {\"position\": " + position + ", \"id\": " + id + ", \"title\": ";
      AppendJsonString(DecodeCp932(page.Title), out);
      // The last page takes no comma, as JSON requires. A notebook without pages gives "[" and "]"
      // on two lines.
      out += i + 1 < pages.Count() ? "},\n" : "}\n";
    } else {
      out += position + '\t' + id + '\t';
      if (raw) {
        // The stored CP932 bytes go out unescaped, so a TAB in a title is not told apart from a
        // separator.
        out += page.Title;
      } else {
        AppendTitleField(page.Title, out);
      }
      out += '\n';
    }
  }
  if (json) out += "]\n";
  io.out << out;
  return kExitSuccess;
}

int CatPage(const std::string& notebook, const std::string& page, PageKey key, bool raw,
            const ToolIo& io) {
  CardList pages;
  if (!LoadNotebook(notebook, pages, io)) return kExitFailure;
  const int index = FindPage(pages, page, key);
  if (index < 0) {
    io.Error(NotebookLabel(notebook, io) +
             io.Say({": そのページはありません: ", ": no such page: "}) + page);
    return kExitFailure;
  }
  const std::string& text = pages.Items(index).Text;
  if (raw) {
    // The text goes out as stored, with no line end added.
    io.out << text;
  } else {
    io.out << TextAsUtf8(text);
  }
  return kExitSuccess;
}

}  // namespace qel
