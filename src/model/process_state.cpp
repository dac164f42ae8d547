#include "model/process_state.h"

#include <signal.h>

#include <cerrno>

namespace qel {

bool ProcessRuns(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

}  // namespace qel
