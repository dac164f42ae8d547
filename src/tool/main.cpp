// qeltool: the notebook commands for the shell, on qelcore alone.
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "tool/commands.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  const qel::ToolIo io{std::cout, std::cerr, qel::LanguageFromEnvironment(),
                       isatty(STDOUT_FILENO) == 1};
  const int code = qel::RunTool(std::vector<std::string>(argv + 1, argv + argc), io);
  // Output may still be buffered. Flushing now makes a failed write, for instance on a full disk,
  // show in the stream's state while the exit code can still tell of it.
  std::cout.flush();
  if (!std::cout) {
    io.Error(io.Say({"標準出力に書けません", "cannot write to standard output"}));
    return qel::kExitFailure;
  }
  return code;
}
