#pragma once

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "model/recovery_files.h"
#include "model/recovery_journal.h"
#include "support/temp_dir.h"

namespace qel::test {

// The ID of a process that has ended: no process has it for a while.
inline pid_t DeadProcess() {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return pid;
}

// Leaves data in the recovery folder as a process that ended without saving would; gives the
// journal's path, or "" when the folder cannot be made.
inline std::string LeaveJournal(const JournalData& data,
                                const std::string& folder = RecoveryFolder()) {
  if (!MakeRecoveryFolder(folder)) return {};
  const std::string path = JournalPath(folder, data.fileName, DeadProcess());
  WriteFile(path, EncodeJournal(data));
  return path;
}

}  // namespace qel::test
