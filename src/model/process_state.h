#pragma once

#include <sys/types.h>

namespace qel {

/// Whether a process with this ID runs (one of another user counts as running).
bool ProcessRuns(pid_t pid);

}  // namespace qel
