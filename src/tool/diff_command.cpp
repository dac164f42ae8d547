// diff: what changed between two versions of a notebook, page by page.
#include <algorithm>
#include <unordered_map>

#include "merge/line_diff.h"
#include "model/card_list.h"
#include "tool/commands.h"
#include "tool/notebook_input.h"
#include "tool/utf8_text.h"

namespace qel {

namespace {

// A page ID with the number of pages before it with the same ID, to match duplicates in turn.
std::vector<uint64_t> KeysOf(const CardList& pages) {
  std::vector<uint64_t> keys;
  std::unordered_map<int32_t, uint32_t> seen;
  for (int i = 0; i < pages.Count(); ++i) {
    const int32_t id = pages.Items(i).ID;
    // The ID fills the upper 32 bits and the running count the lower, so no two pages of a
    // notebook share a key: two pages with ID 7 become 7<<32 and 7<<32 | 1.
    keys.push_back(static_cast<uint64_t>(static_cast<uint32_t>(id)) << 32 | seen[id]++);
  }
  return keys;
}

// Which of the positions (in b) of the pages that a and b share, taken in a's order, stay in
// order: the longest increasing run; the others moved.
std::vector<bool> Staying(const std::vector<int>& positions) {
  // Traced for {1, 2, 0}: 1 and 2 build runs of length one and two, then 0 replaces the tail of
  // length one. The tails now stand for 0 and 2, which is no run of the input, so the run itself
  // has to come from the links in before.
  std::vector<int> tails;  // index in positions of the smallest tail of each length
  std::vector<int> before(positions.size(), -1);
  for (std::size_t i = 0; i < positions.size(); ++i) {
    const auto at = std::lower_bound(tails.begin(), tails.end(), positions[i],
                                     [&](int t, int value) { return positions[t] < value; });
    // The tail one shorter is the predecessor in the run. It is read before push_back, which may
    // invalidate the iterator.
    if (at != tails.begin()) before[i] = *(at - 1);
    if (at == tails.end()) {
      tails.push_back(static_cast<int>(i));
    } else {
      *at = static_cast<int>(i);
    }
  }
  std::vector<bool> staying(positions.size(), false);
  // Walks back from the end of the longest run; with no shared pages it starts at -1 and marks
  // nothing. For {1, 2, 0} it marks the first two, so only the third page counts as moved.
  for (int i = tails.empty() ? -1 : tails.back(); i >= 0; i = before[static_cast<std::size_t>(i)]) {
    staying[static_cast<std::size_t>(i)] = true;
  }
  return staying;
}

void AppendPage(const CardData& page, std::string& out) {
  out += std::to_string(page.ID) + " \"";
  AppendTextAsUtf8(page.Title, out);
  out += '"';
}

void AppendHunks(const CardData& before, const CardData& after, const ToolIo& io,
                 std::string& out) {
  for (const DiffHunk& hunk : DiffLines(before.Text, after.Text)) {
    out += "@@ -" + std::to_string(hunk.oldStart) + ',' + std::to_string(hunk.oldLines) + " +" +
           std::to_string(hunk.newStart) + ',' + std::to_string(hunk.newLines) + " @@\n";
    for (const auto& [mark, line] : hunk.lines) {
      // This entry only marks a missing line end, so its line is not printed and the message takes
      // its place.
      if (mark == '\\') {
        out += io.Say({"\\ 行末に改行がありません\n", "\\ No line end at the end of the text\n"});
        continue;
      }
      out += mark;
      AppendTextAsUtf8(line, out);
      out += '\n';
    }
  }
}

}  // namespace

// Everything gathers in one string written at the end, so a notebook that fails to load leaves no
// partial diff. Deleted pages come first in the order of a, then the pages of b in their own
// order. Matching goes by ID and occurrence alone, so a page whose ID changed shows as one deleted
// and one added.
int DiffCommand(const std::string& a, const std::string& b, const ToolIo& io) {
  CardList before, after;
  if (!LoadNotebook(a, before, io) || !LoadNotebook(b, after, io)) return kExitFailure;
  const std::vector<uint64_t> beforeKeys = KeysOf(before);
  const std::vector<uint64_t> afterKeys = KeysOf(after);
  std::unordered_map<uint64_t, int> afterPos;
  for (std::size_t i = 0; i < afterKeys.size(); ++i) afterPos.emplace(afterKeys[i], i);
  std::unordered_map<uint64_t, int> beforePos;
  for (std::size_t i = 0; i < beforeKeys.size(); ++i) beforePos.emplace(beforeKeys[i], i);

  std::string out;
  std::vector<int> shared;  // positions in after of the pages that both hold, in before's order
  for (std::size_t i = 0; i < beforeKeys.size(); ++i) {
    const auto found = afterPos.find(beforeKeys[i]);
    if (found != afterPos.end()) {
      shared.push_back(found->second);
      continue;
    }
    out += io.Say({"削除: ", "deleted: "});
    AppendPage(before.Items(static_cast<int>(i)), out);
    out += '\n';
  }
  const std::vector<bool> staying = Staying(shared);
  std::vector<bool> moved(afterKeys.size(), false);
  for (std::size_t i = 0; i < shared.size(); ++i) {
    // shared runs in the order of a, but moved is indexed by position in b, as the loop below
    // walks b.
    if (!staying[i]) moved[static_cast<std::size_t>(shared[i])] = true;
  }
  for (std::size_t i = 0; i < afterKeys.size(); ++i) {
    const CardData& page = after.Items(static_cast<int>(i));
    const auto found = beforePos.find(afterKeys[i]);
    if (found == beforePos.end()) {
      out += io.Say({"追加: ", "added: "});
      AppendPage(page, out);
      out += '\n';
      // Comparing with an empty page makes the whole text of an added page appear as new lines.
      AppendHunks(CardData{}, page, io, out);
      continue;
    }
    const CardData& old = before.Items(found->second);
    if (moved[i]) {
      out += io.Say({"移動: ", "moved: "});
      AppendPage(page, out);
      // Positions count from 1 in each whole notebook. When pages 1, 2, 3 become 3, 1, 2, only
      // page 3 is listed, as 3 -> 1.
      out += ' ' + std::to_string(found->second + 1) + " -> " + std::to_string(i + 1) + '\n';
    }
    // These tests are independent, so one page can be listed as moved, retitled and changed, in
    // that order.
    if (old.Title != page.Title) {
      out += io.Say({"題名: ", "retitled: "});
      AppendPage(old, out);
      out += " -> \"";
      AppendTextAsUtf8(page.Title, out);
      out += "\"\n";
    }
    if (old.Text != page.Text) {
      out += io.Say({"変更: ", "changed: "});
      AppendPage(page, out);
      out += '\n';
      AppendHunks(old, page, io, out);
    }
  }
  io.out << out;
  // Pages that only shifted because others were added or deleted print nothing themselves, so
  // empty output means that no difference was found.
  return out.empty() ? kExitSuccess : kExitFindings;
}

}  // namespace qel
