#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace qel {

/// The folder of the recovery journals: $XDG_STATE_HOME/qel/recovery, or
/// ~/.local/state/qel/recovery; OS path. Outside the notebook's folder, so that a sync tool never
/// spreads a journal.
std::string RecoveryFolder();

/// Creates the folder (and those above it) and makes it private to the user (mode 0700). False
/// with errno set when that fails.
bool MakeRecoveryFolder(const std::string& folder);

/// The journal of the notebook cp932FileName (empty: untitled) kept by process pid. One name per
/// notebook file, whatever spelling of its path was used to open it.
std::string JournalPath(const std::string& folder, const std::string& cp932FileName, pid_t pid);

/// Journals in folder left by processes that no longer run; only those of cp932FileName unless
/// all is true. Newest first.
std::vector<std::string> LeftoverJournals(const std::string& folder,
                                          const std::string& cp932FileName, bool all);

/// The file that stands where a folder of path should be (path itself or a folder above it), so
/// that a message can name it; empty when there is none.
std::string FileInTheWay(const std::string& path);

/// Moves a journal that cannot be read out of the way, under a name no offer looks at; gives
/// that name (empty when even that failed).
std::string SetJournalAside(const std::string& path);

}  // namespace qel
