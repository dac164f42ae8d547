/*
 * Plans and carries out the rename of a notebook together with the links that name it. PlanRename
 * only reads: it collects the link edits of the notebook and of each neighbour that has some.
 * CarryOutRename then saves the notebook under its new name, rewrites the neighbours one by one
 * and deletes the old file last, so a failure on the way leaves the old file in place.
 */
#include "notebook/notebook_rename.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "notebook/notebook_folder.h"
#include "text/errors.h"
#include "text/link_target.h"
#include "text/os_path.h"
#include "text/sjis_literal.h"

namespace qel {

namespace {

// The neighbour named name as its file is now, with the links into oldName planned; false when
// it cannot be read.
bool ReadNeighbour(RenamePlan::Neighbour& neighbour, const RenamePlan& plan) {
  auto pages = std::make_unique<CardList>();
  FileIdentity identity;
  try {
    // Identified before loading: if the file changes between the two, the identity is the older
    // one, and CarryOutRename sees a difference and reads again.
    if (!IdentifyFile(OsPath(neighbour.name), identity)) return false;
    if (pages->LoadFromFile(neighbour.name) != 0) return false;
  } catch (const std::runtime_error&) {
    return false;  // a ConvertError or InOutError of the reader: nothing to rewrite
  }
  neighbour.identity = identity;
  neighbour.edits =
      PlanLinkRewrite(*pages, neighbour.name, neighbour.name, plan.oldName, plan.newName);
  neighbour.pages = std::move(pages);
  return true;
}

}  // namespace

RenamePlan PlanRename(const CardList& pages, const std::string& oldName,
                      const std::string& newName) {
  RenamePlan plan;
  plan.oldName = oldName;
  plan.newName = newName;
  plan.own = PlanLinkRewrite(pages, oldName, newName, oldName, newName);
  for (const std::string& name : NotebooksBeside(oldName)) {
    // A file already at newName is the one the notebook's save will replace, so its links are not
    // planned.
    if (IsOpenNotebook(name, newName)) continue;
    RenamePlan::Neighbour neighbour;
    neighbour.name = name;
    if (ReadNeighbour(neighbour, plan) && !neighbour.edits.empty()) {
      plan.neighbours.push_back(std::move(neighbour));
    }
  }
  return plan;
}

RenameOutcome CarryOutRename(RenamePlan& plan,
                             const std::function<bool(std::string& error)>& saveOwn) {
  RenameOutcome outcome;
  for (const auto& neighbour : plan.neighbours) outcome.notWritten.push_back(neighbour.name);
  if (!saveOwn(outcome.error)) return outcome;
  outcome.saved = true;
  outcome.notWritten.clear();
  for (std::size_t i = 0; i < plan.neighbours.size(); ++i) {
    RenamePlan::Neighbour& neighbour = plan.neighbours[i];
    try {
      FileIdentity now;
      // Only hash and size count, so a file merely touched since the plan is not read again.
      if (!IdentifyFile(OsPath(neighbour.name), now) ||
          !(now.hash == neighbour.identity.hash && now.size == neighbour.identity.size)) {
        // Reading again replaces pages and edits together, so that the edits fit the text they are
        // applied to.
        if (!ReadNeighbour(neighbour, plan)) throw InOutError(QEL_SJIS("読めません"));
      }
      RewriteLinks(*neighbour.pages, neighbour.edits);
      if (neighbour.pages->SaveToFile(neighbour.name) != 0) {
        throw InOutError(neighbour.pages->SaveFailure);
      }
      outcome.rewritten.push_back(neighbour.name);
    } catch (const std::runtime_error& error) {
      outcome.error = neighbour.name + "\r\n" + error.what();
      // With three neighbours and a failure at the second (i = 1), rewritten holds the first and
      // notWritten the second and third.
      for (std::size_t j = i; j < plan.neighbours.size(); ++j) {
        outcome.notWritten.push_back(plan.neighbours[j].name);
      }
      return outcome;
    }
  }
  if (::unlink(OsPath(plan.oldName).c_str()) != 0) {
    outcome.error =
        plan.oldName + "\r\n" + QEL_SJIS("元のファイルを削除できません: ") + std::strerror(errno);
    return outcome;
  }
  outcome.oldRemoved = true;
  return outcome;
}

}  // namespace qel
