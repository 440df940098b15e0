#include "terminal_child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "child_process.h"

namespace msbdump::testing {

namespace {

using Clock = std::chrono::steady_clock;

// How long a program that showed its prompt must go on running to count as
// waiting for a key.
constexpr auto kStillWaitingAfter = std::chrono::milliseconds(500);
// How long the terminal and the pipe must stay quiet after the program has
// ended before nothing more is expected (a helper process of the program's
// may hold the terminal open long after).
constexpr auto kQuietAfterExit = std::chrono::milliseconds(200);

// Appends what `fd` has ready to `text`; false once it has nothing more to
// give (a terminal whose every other end is closed reads as EIO).
bool take_ready(int fd, std::string& text) {
  char piece[4096];
  const ssize_t got = read(fd, piece, sizeof piece);
  if (got > 0) {
    text.append(piece, static_cast<std::size_t>(got));
    return true;
  }
  return got < 0 && (errno == EINTR || errno == EAGAIN);
}

}  // namespace

TerminalOutcome run_in_terminal(const std::vector<std::string>& argv,
                                const std::string& prompt,
                                const std::string& key, TerminalOutput output,
                                std::chrono::milliseconds time_limit) {
  TerminalOutcome outcome;
  const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
  if (terminal < 0) return outcome;
  const char* name = ptsname(terminal);
  const int program_side =
      grantpt(terminal) == 0 && unlockpt(terminal) == 0 && name != nullptr
          ? open(name, O_RDWR | O_NOCTTY)
          : -1;
  int pipe_fds[2] = {-1, -1};
  if (program_side < 0 ||
      (output == TerminalOutput::kPipe && pipe(pipe_fds) != 0)) {
    if (program_side >= 0) close(program_side);
    close(terminal);
    return outcome;
  }
  termios mode{};
  (void)tcgetattr(program_side, &mode);
  cfmakeraw(&mode);
  (void)tcsetattr(program_side, TCSANOW, &mode);

  std::vector<std::string> args = argv;
  std::vector<char*> c_argv = exec_argv(args);

  const pid_t pid = fork();
  if (pid == 0) {
    // A session of its own, with the terminal as its controlling terminal.
    (void)setsid();
    (void)ioctl(program_side, TIOCSCTTY, 0);
    (void)dup2(program_side, 0);
    (void)dup2(output == TerminalOutput::kPipe ? pipe_fds[1] : program_side, 1);
    (void)dup2(program_side, 2);
    closefrom(3);
    execvp(c_argv[0], c_argv.data());
    _exit(127);
  }
  close(program_side);
  if (pipe_fds[1] >= 0) close(pipe_fds[1]);
  if (pid < 0) {
    close(terminal);
    if (pipe_fds[0] >= 0) close(pipe_fds[0]);
    return outcome;
  }

  auto deadline = Clock::now() + time_limit;
  Clock::time_point prompted_at{};
  Clock::time_point ended_at{};
  bool key_sent = false;
  bool ended = false;
  bool terminal_open = true;
  bool pipe_open = pipe_fds[0] >= 0;
  int status = 0;
  while (terminal_open || pipe_open) {
    // poll leaves out a negative descriptor: one that has ended.
    pollfd ready[2] = {{terminal_open ? terminal : -1, POLLIN, 0},
                       {pipe_open ? pipe_fds[0] : -1, POLLIN, 0}};
    const int count = poll(ready, 2, 20);
    bool got_some = false;
    if (count > 0 && terminal_open && ready[0].revents != 0) {
      const std::size_t before = outcome.screen.size();
      terminal_open = take_ready(terminal, outcome.screen);
      got_some = outcome.screen.size() > before;
    }
    if (count > 0 && pipe_open && ready[1].revents != 0) {
      const std::size_t before = outcome.out.size();
      pipe_open = take_ready(pipe_fds[0], outcome.out);
      got_some = got_some || outcome.out.size() > before;
    }
    const auto now = Clock::now();
    if (!ended && waitpid(pid, &status, WNOHANG) == pid) {
      ended = true;
      ended_at = now;
    }
    if (ended) {
      if (got_some) ended_at = now;
      if (now - ended_at >= kQuietAfterExit) break;
      continue;
    }
    if (!outcome.prompted && !prompt.empty() &&
        outcome.screen.find(prompt) != std::string::npos) {
      outcome.prompted = true;
      prompted_at = now;
    }
    if (outcome.prompted && !key_sent &&
        now - prompted_at >= kStillWaitingAfter) {
      outcome.waited_for_key = true;
      key_sent = true;
      if (key.empty() || write(terminal, key.data(), key.size()) !=
                             static_cast<ssize_t>(key.size())) {
        kill(pid, SIGKILL);
      }
    }
    if (now >= deadline) {
      outcome.timed_out = true;
      kill(pid, SIGKILL);
      deadline = Clock::time_point::max();
    }
  }
  if (!ended) status = wait_for(pid);
  close(terminal);
  if (pipe_fds[0] >= 0) close(pipe_fds[0]);
  outcome.exited = WIFEXITED(status);
  outcome.exit_status = outcome.exited ? WEXITSTATUS(status) : -1;
  return outcome;
}

std::string without_control_sequences(const std::string& screen) {
  std::string text;
  for (std::size_t i = 0; i < screen.size(); ++i) {
    if (screen[i] == '\x1b' && i + 1 < screen.size() && screen[i + 1] == '[') {
      // Parameters and intermediates up to the final byte, @ to ~.
      i += 2;
      while (i < screen.size() && (screen[i] < '@' || screen[i] > '~')) ++i;
      continue;
    }
    text += screen[i];
  }
  return text;
}

}  // namespace msbdump::testing
