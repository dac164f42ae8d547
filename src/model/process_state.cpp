#include "model/process_state.h"

#include <signal.h>

#include <cerrno>
#include <fstream>
#include <string>

namespace qel {

namespace {

// A process that was killed but not yet collected by its parent still answers signals.
bool IsZombie(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  // The state follows the command name, which is in parentheses and may hold anything.
  const size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

}  // namespace

bool ProcessRuns(pid_t pid) {
  if (::kill(pid, 0) != 0) return errno != ESRCH;
  return !IsZombie(pid);
}

}  // namespace qel
