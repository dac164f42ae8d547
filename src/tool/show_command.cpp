// show (and cat --all): a whole notebook as text, for reading and for git's textconv.
#include "model/card_list.h"
#include "tool/commands.h"
#include "tool/notebook_input.h"
#include "tool/utf8_text.h"

namespace qel {

namespace {

void AppendPageHeader(const CardData& page, bool raw, std::string& out) {
  out += "=== " + std::to_string(page.ID) + ' ';
  if (raw) {
    out += page.Title;
  } else {
    AppendTextAsUtf8(page.Title, out);
  }
  out += raw ? "\r\n" : "\n";
}

}  // namespace

int ShowNotebook(const std::string& notebook, bool raw, const ToolIo& io) {
  std::string out;
  const bool read = ForEachPage(notebook, io, [&](const CardData& page) {
    AppendPageHeader(page, raw, out);
    if (raw) {
      out += page.Text;
      if (!page.Text.ends_with("\r\n")) out += "\r\n";
    } else {
      AppendTextAsUtf8(page.Text, out);
      if (!out.ends_with('\n')) out += '\n';
    }
    // Written as it goes: a notebook of 100 MB is never held twice.
    if (out.size() > (1 << 20)) {
      io.out << out;
      out.clear();
    }
  });
  io.out << out;
  return read ? kExitSuccess : kExitFailure;
}

}  // namespace qel
