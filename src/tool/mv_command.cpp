/*
 * Moves a notebook to a new name and rewrites the links that the move affects, in the notebook and
 * in its neighbours. Both paths are resolved and the notebook is loaded before a plan is made; the
 * plan's edits are printed, and only then carried out. A dry run ends after the printing, with
 * nothing written.
 */
#include <filesystem>
#include <system_error>

#include "model/card_list.h"
#include "notebook/notebook_rename.h"
#include "text/errors.h"
#include "text/os_path.h"
#include "tool/commands.h"
#include "tool/notebook_input.h"
#include "tool/page_links.h"
#include "tool/utf8_text.h"

namespace qel {

namespace {

// The change of each link, one line each, as check names places: notebook:ID:line:old -> new.
void ListChanges(const std::string& name, const CardList& pages, const std::vector<LinkEdit>& edits,
                 std::string& out) {
  // edit.page is an index into pages, not an ID. The line is counted in the text as it was loaded,
  // so this has to run before RewriteLinks.
  for (const LinkEdit& edit : edits) {
    const CardData& page = pages.Items(edit.page);
    out += ForMessage(name) + ':' + std::to_string(page.ID) + ':' +
           std::to_string(LineOf(page.Text, edit.link)) + ':' + TextAsUtf8(edit.oldLink) + " -> " +
           TextAsUtf8(edit.newLink) + '\n';
  }
}

}  // namespace

int MoveNotebook(const std::string& from, const std::string& to, bool dryRun, const ToolIo& io) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::path target = fs::absolute(to, error);
  // A folder as target means moving into it under the old file name: work/a.qel moved to an
  // existing folder old becomes old/a.qel.
  if (!error && fs::is_directory(target, error)) target /= fs::path(from).filename();
  const fs::path source = fs::absolute(from, error);
  if (error) {
    io.Error(SystemReason(error.value()));
    return kExitFailure;
  }
  // symlink_status does not follow links, so a link that leads nowhere also counts as a file in
  // the way.
  if (fs::exists(fs::symlink_status(target, error))) {
    io.Error(io.Say({"同じ名前のファイルがあります: ", "a file of that name exists: "}) +
             target.string());
    return kExitFailure;
  }
  CardList pages;
  if (!LoadNotebook(from, pages, io)) return kExitFailure;
  std::string oldName;
  std::string newName;
  try {
    oldName = NameFromOsPath(source.lexically_normal().string());
    newName = NameFromOsPath(target.lexically_normal().string());
  } catch (const ConvertError& e) {
    io.Error(ForMessage(e.what()));
    return kExitFailure;
  }
  RenamePlan plan = PlanRename(pages, oldName, newName);
  // Named as the user named the notebook: relative to the current folder when given so.
  const fs::path here = fs::current_path(error);
  const auto shown = [&](const std::string& name) {
    const std::string utf8 = ForMessage(name);
    if (fs::path(from).is_absolute() || error) return utf8;
    // Compares the names only, without looking at the disk: /n/sub/a.qel seen from /n is
    // sub/a.qel. The result is empty when no relative path can be formed, and the full name is
    // shown then.
    const std::string relative = fs::path(utf8).lexically_relative(here).string();
    return relative.empty() ? utf8 : relative;
  };
  std::string out;
  ListChanges(shown(oldName), pages, plan.own, out);
  for (const auto& neighbour : plan.neighbours) {
    ListChanges(shown(neighbour.name), *neighbour.pages, neighbour.edits, out);
  }
  // Flushed before anything is changed, so the list comes out ahead of any error message from the
  // move.
  io.out << out << std::flush;
  if (dryRun) return kExitSuccess;
  // The callback changes the loaded pages and saves them under the new name; on failure it hands
  // the reason back through why.
  const RenameOutcome outcome = CarryOutRename(plan, [&](std::string& why) {
    RewriteLinks(pages, plan.own);
    if (pages.SaveToFile(newName) == 0) return true;
    why = newName + "\r\n" + pages.SaveFailure;
    return false;
  });
  if (outcome.error.empty()) return kExitSuccess;
  io.Error(ForMessage(outcome.error));
  // The move can fail with part of it done, so the user is told what was saved, which notebooks
  // were rewritten and which were not.
  if (outcome.saved) {
    io.Error(io.Say({"新しい名前で保存しました: ", "saved under the new name: "}) +
             ForMessage(newName));
  }
  for (const std::string& name : outcome.rewritten) {
    io.Error(io.Say({"リンクを書き換えました: ", "links rewritten: "}) + ForMessage(name));
  }
  for (const std::string& name : outcome.notWritten) {
    io.Error(io.Say({"元のままです: ", "left as it was: "}) + ForMessage(name));
  }
  return kExitFailure;
}

}  // namespace qel
