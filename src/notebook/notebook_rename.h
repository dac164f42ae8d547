#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/card_list.h"
#include "model/file_identity.h"
#include "notebook/link_rewrite.h"

namespace qel {

// What renaming (or moving) a notebook changes: its own links to itself, and the links into it
// from the other notebooks of its folder.
struct RenamePlan {
  struct Neighbour {
    std::string name;       // CP932
    FileIdentity identity;  // of the version read
    std::unique_ptr<CardList> pages;
    std::vector<LinkEdit> edits;
  };
  std::string oldName;  // CP932, as the notebook is named now
  std::string newName;
  std::vector<LinkEdit> own;
  std::vector<Neighbour> neighbours;  // only those with links to rewrite, by name
};

/// The plan for renaming the notebook named oldName, with these pages, to newName. Neighbours
/// that cannot be read are left out: they hold no link that could be rewritten.
RenamePlan PlanRename(const CardList& pages, const std::string& oldName,
                      const std::string& newName);

// How far a rename came.
struct RenameOutcome {
  bool saved = false;                   // the notebook is written under its new name
  bool oldRemoved = false;              // and the old file is gone
  std::vector<std::string> rewritten;   // neighbours written with their new links
  std::vector<std::string> notWritten;  // neighbours left as they were
  std::string error;                    // why it stopped (CP932, Japanese); empty: all done
};

/// Carries out the plan: saveOwn writes the notebook, with plan.own made in it, under newName
/// (false, with the reason in error, stops everything); then each neighbour is rewritten through
/// the notebook save, read again first when its file changed since it was planned, so that
/// another program's change is never overwritten; then the old file is removed. Each file is
/// replaced whole, so a stop part-way leaves every file either as it was or as it becomes; the
/// outcome says which.
RenameOutcome CarryOutRename(RenamePlan& plan,
                             const std::function<bool(std::string& error)>& saveOwn);

}  // namespace qel
