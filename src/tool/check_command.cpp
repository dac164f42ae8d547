/*
 * Checks the links in the pages of the given notebooks and reports those that lead nowhere, along
 * with damage met while loading and IDs that several pages share. CheckLinks takes the notebooks
 * in turn: it loads one, starts its output with DamageReport, then scans each page's text and
 * passes the links that have an ID to Broken. The notebooks those links lead to are kept in one
 * OtherNotebooks for the whole run. The exit code sums up all notebooks.
 */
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
    // A new name gets a null pointer here, which marks it as not yet loaded. A failed load is kept
    // as well, so a missing notebook is tried once however many links name it.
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

// Why the page link leads nowhere; empty when it leads to a page.
std::string Broken(LinkResolver& resolver, const CardList& pages, const Link& link,
                   OtherNotebooks& others, const ToolIo& io) {
  LinkTarget target;
  // A link that cannot be converted becomes a finding with the error's text as the reason; the
  // check goes on.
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

// Damage that the reader got past: one line for each warning of the load ("notebook: 3ページ:
// what"), and one for each ID that several pages carry.
std::string DamageReport(const std::string& notebook, const CardList& pages,
                         const std::vector<std::string>& damage, const ToolIo& io) {
  std::string out;
  for (const std::string& warning : damage) {
    std::string text = ForMessage(warning);
    // Keeps a warning on one output line: "a", line break, "b" becomes "a: b".
    for (std::size_t p = 0; (p = text.find('\n', p)) != std::string::npos;) {
      text.replace(p, 1, ": ");
    }
    out += notebook + io.Say({": 壊れています: ", ": damaged: "}) + text + '\n';
  }
  // Pages with the IDs 5, 7, 5 give 5 the positions 1 and 3, and 7 the position 2; only 5 is
  // reported.
  std::map<int32_t, std::vector<int>> positions;
  for (int i = 0; i < pages.Count(); ++i) positions[pages.Items(i).ID].push_back(i + 1);
  for (const auto& [id, at] : positions) {
    if (at.size() < 2) continue;
    out += notebook + ':' + std::to_string(id) +
           io.Say({": 同じ ID のページが複数あります: ", ": several pages have this ID: "});
    for (std::size_t k = 0; k < at.size(); ++k) {
      out += (k ? ", " : "") + std::to_string(at[k]) + io.Say({"ページ", ""});
    }
    out += '\n';
  }
  return out;
}

}  // namespace

int CheckLinks(const std::vector<std::string>& notebooks, const ToolIo& io) {
  OtherNotebooks others;
  bool failed = false;
  bool broken = false;
  for (const std::string& notebook : notebooks) {
    CardList pages;
    std::vector<std::string> damage;
    if (!LoadNotebook(notebook, pages, io, damage)) {
      // The remaining notebooks are still checked; the failure shows in the exit code.
      failed = true;
      continue;
    }
    std::string out = DamageReport(notebook, pages, damage, io);
    // Damage counts as a finding even when no link is broken.
    broken |= !out.empty();
    LinkResolver resolver(pages.FileName);
    for (int i = 0; i < pages.Count(); ++i) {
      const CardData& page = pages.Items(i);
      for (const Link& link : ScanLinks(page.Text)) {
        std::string why;
        // A link without an ID names a file, which only has to exist.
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
  // A notebook that could not be loaded outweighs findings, as the check is then incomplete.
  if (failed) return kExitFailure;
  return broken ? kExitFindings : kExitSuccess;
}

}  // namespace qel
