/*
 * Starts the real qeltool binary as a child process and gathers what it wrote and how it ended.
 * Three pipes replace the child's standard streams, and one poll loop feeds input and drains both
 * outputs together, so neither side can stall on a full pipe. The loop ends when both outputs are
 * closed or the deadline passes; the child is then reaped and its status split into exit code and
 * signal. SIGPIPE is ignored in the calling process meanwhile and put back afterwards.
 */
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "tool_test_support.h"

namespace qel::test {

// How the real program ended: its streams, exit code, and whether it had to be killed.
struct ProgramRun {
  // Stays -1 when no process could be started and also when a signal ended it; signal tells a
  // signal death apart.
  int code = -1;
  std::string out;
  std::string err;
  bool timedOut = false;
  int signal = 0;
};

struct ProgramSetup {
  std::optional<std::string> input;  // standard input; none: /dev/null
  // This is the child's whole environment: nothing is inherited from the test process.
  std::vector<std::string> environment = {"LANG=C"};
  int seconds = 20;  // then the program is killed, so that a hang fails instead of blocking
  bool ignoreSigpipe = false;
  bool closeOutputEarly = false;  // standard output's reader goes after the first bytes
};

inline std::string QeltoolProgram() { return std::string(QEL_BINARY_DIR) + "/qeltool"; }

inline ProgramRun RunProgram(std::vector<std::string> args, const ProgramSetup& setup = {}) {
  int in[2];
  int out[2];
  int err[2];
  // Close-on-exec keeps the original pipe ends out of the child; the dup2 copies lose the flag. If
  // the child held in[1], it would never see the end of its own input.
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
    return {};
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (setup.input) {
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  }
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  // Resetting SIGPIPE to its default lets a broken pipe kill the child; left out of the set, it
  // stays ignored and the child's write fails with EPIPE instead.
  if (!setup.ignoreSigpipe) sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  // A spawned child keeps ignored signals ignored: the test's own SIGPIPE is ignored for that.
  struct sigaction previous {};
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  // It also protects the test itself: writing input to a child that has already exited returns
  // EPIPE here.
  sigaction(SIGPIPE, &ignore, &previous);
  std::string program = QeltoolProgram();
  args.insert(args.begin(), program);
  std::vector<char*> argv;
  // The pointers refer into args, so the program name must be inserted before this and args left
  // unchanged until the spawn.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment = setup.environment;
  std::vector<char*> envp;
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  const int spawned =
      posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // The parent must drop its copies of the child's ends, or read would never report end of file.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  ProgramRun run;
  if (spawned != 0) {
    sigaction(SIGPIPE, &previous, nullptr);
    return run;
  }
  if (setup.input) {
    // A blocking write larger than the free pipe space would stop the loop from draining output
    // while the child waits for just that.
    fcntl(in[1], F_SETFL, O_NONBLOCK);
  } else {
    close(in[1]);
  }
  std::size_t written = 0;
  bool inputOpen = setup.input.has_value();
  bool outOpen = true;
  bool errOpen = true;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(setup.seconds);
  while (outOpen || errOpen) {
    // Closing the pipe is what signals end of input; an empty input string closes it on the first
    // pass.
    if (inputOpen && written == setup.input->size()) {
      close(in[1]);
      inputOpen = false;
    }
    // poll skips negative descriptors and gives them zero revents, so closed streams keep their
    // slots.
    pollfd fds[3] = {{outOpen ? out[0] : -1, POLLIN, 0},
                     {errOpen ? err[0] : -1, POLLIN, 0},
                     {inputOpen ? in[1] : -1, POLLOUT, 0}};
    // The limit covers the whole run, so the remaining time is worked out anew each round.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      run.timedOut = true;
      kill(pid, SIGKILL);
      break;
    }
    if (poll(fds, 3, static_cast<int>(left.count())) < 0) continue;
    char buffer[65536];
    for (int i = 0; i < 2; ++i) {
      // Any event leads to a read, hangup included, since data may still be waiting before the end
      // of file.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got <= 0) {
        close(fds[i].fd);
        (i == 0 ? outOpen : errOpen) = false;
        continue;
      }
      (i == 0 ? run.out : run.err).append(buffer, static_cast<std::size_t>(got));
      // The first chunk is kept, then the reader goes away, so later writes by the child hit a
      // broken pipe.
      if (i == 0 && setup.closeOutputEarly) {
        close(out[0]);
        outOpen = false;
      }
    }
    if (inputOpen && fds[2].revents != 0) {
      const ssize_t put =
          write(in[1], setup.input->data() + written, setup.input->size() - written);
      if (put > 0) {
        // Writes may be partial: if 65536 of 100000 bytes are taken, the next one starts there
        // with 34464 left.
        written += static_cast<std::size_t>(put);
      } else if (errno != EAGAIN) {
        close(in[1]);
        inputOpen = false;
      }
    }
  }
  if (inputOpen) close(in[1]);
  if (outOpen) close(out[0]);
  if (errOpen) close(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  sigaction(SIGPIPE, &previous, nullptr);
  // An exit with 3 gives code 3 and signal 0; a SIGKILL gives code -1 and signal 9.
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return run;
}

}  // namespace qel::test
