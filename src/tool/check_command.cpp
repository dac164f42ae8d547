#include <algorithm>
#include <map>
#include <memory>

#include "model/card_list.h"
#include "text/errors.h"
#include "text/link_target.h"
#include "tool/commands.h"
#include "tool/notebook_input.h"
#include "tool/page_links.h"
#include "tool/utf8_text.h"

namespace qel {

namespace {

// The notebooks that links lead to, each loaded once.
class OtherNotebooks {
 public:
  struct Entry {
    LoadOutcome outcome = LoadOutcome::Missing;
    CardList pages;
  };

  const Entry& Get(const std::string& cp932Name) {
    auto& entry = entries_[cp932Name];
    if (!entry) {
      entry = std::make_unique<Entry>();
      entry->outcome = LoadNotebookQuietly(cp932Name, entry->pages);
    }
    return *entry;
  }

 private:
  std::map<std::string, std::unique_ptr<Entry>> entries_;
};

std::size_t LineOf(const std::string& text, std::size_t offset) {
  std::size_t line = 1;
  for (std::size_t p = text.find("\r\n"); p < offset; p = text.find("\r\n", p + 2)) ++line;
  return line;
}

// Why the page link leads nowhere; empty when it leads to a page.
std::string Broken(LinkResolver& resolver, const CardList& pages, const Link& link,
                   OtherNotebooks& others, const ToolIo& io) {
  LinkTarget target;
  try {
    target = resolver.Target(link);
  } catch (const ConvertError& error) {
    return ForMessage(error.what());
  }
  const std::string id = std::to_string(target.id);
  if (target.sameNotebook) {
    if (pages.IndexOfID(target.id) >= 0) return {};
    return io.Say({"ID ", "no page has the ID "}) + id + io.Say({" のページがありません", ""});
  }
  const std::string file = ForMessage(target.fileName);
  const auto& other = others.Get(target.fileName);
  switch (other.outcome) {
    case LoadOutcome::Missing:
      return io.Say({"ノートがありません: ", "no such notebook: "}) + file;
    case LoadOutcome::Unreadable:
      return io.Say({"ノートを読めません: ", "the notebook cannot be read: "}) + file;
    case LoadOutcome::Loaded:
      break;
  }
  if (other.pages.IndexOfID(target.id) >= 0) return {};
  return file + io.Say({" に ID ", " has no page with the ID "}) + id +
         io.Say({" のページがありません", ""});
}

}  // namespace

int CheckLinks(const std::vector<std::string>& notebooks, const ToolIo& io) {
  OtherNotebooks others;
  bool failed = false;
  bool broken = false;
  for (const std::string& notebook : notebooks) {
    CardList pages;
    if (!LoadNotebook(notebook, pages, io)) {
      failed = true;
      continue;
    }
    std::string out;
    LinkResolver resolver(pages.FileName);
    for (int i = 0; i < pages.Count(); ++i) {
      const CardData& page = pages.Items(i);
      for (const Link& link : ScanLinks(page.Text)) {
        std::string why;
        if (!link.id.empty()) {
          why = Broken(resolver, pages, link, others, io);
        } else if (LinkedFileMissing(link.file, pages.FileName, false)) {
          why = io.Say({"リンク先のファイルがありません", "no such file"});
        }
        if (why.empty()) continue;
        broken = true;
        out += NotebookLabel(notebook, io) + ':' + std::to_string(page.ID) + ':' +
               std::to_string(LineOf(page.Text, link.offset)) + ':' +
               TextAsUtf8(page.Text.substr(link.offset, link.length)) + ": " + why + '\n';
      }
    }
    io.out << out;
    // Output that cannot be written stops the check, as with SIGPIPE ignored it would go on.
    if (!io.out.flush()) return kExitFailure;
  }
  if (failed) return kExitFailure;
  return broken ? kExitFindings : kExitSuccess;
}

}  // namespace qel
