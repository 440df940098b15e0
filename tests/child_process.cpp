/*
 * Starts a program with posix_spawnp and collects what it wrote and how it ended. Its standard
 * input is /dev/null, its standard error goes to a scratch file, and its standard output goes
 * wherever the chosen StdoutKind asks. run_child builds the spawn file actions and, for two kinds,
 * ignores SIGPIPE in this process so the child inherits it. It then reads any pipe it keeps the
 * read end of, sets SIGPIPE back to default, and only then waits through wait_within. The helpers
 * read a whole file, split text into words, build a null-terminated argv and wait through EINTR.
 */
#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <utility>

namespace msbdump::testing {

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Reads the file byte for byte with no newline translation; a file that cannot be opened gives
  // an empty string.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> split_words(const std::string& text) {
  std::istringstream words(text);
  // Splits at any run of whitespace, so empty or blank text gives no words.
  return {std::istream_iterator<std::string>(words),
          std::istream_iterator<std::string>()};
}

std::vector<char*> exec_argv(std::vector<std::string>& args) {
  std::vector<char*> c_argv;
  // The pointers point into the strings' own buffers (data() is writable since C++17), so `args`
  // must not change or be destroyed while they are used.
  for (std::string& arg : args) c_argv.push_back(arg.data());
  c_argv.push_back(nullptr);
  return c_argv;
}

int wait_for(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

namespace {

// Reads from `fd` until it ends or at least `limit` bytes have come, a
// little at a time, pausing after each read long enough for the writer to
// fill the pipe and wait for room (meeting EAGAIN if it is non-blocking).
std::string read_slowly(int fd, std::size_t limit) {
  std::string text;
  char piece[4096];
  // A limit of std::string::npos reads until end of file.
  while (text.size() < limit) {
    const ssize_t got = read(fd, piece, sizeof piece);
    if (got < 0 && errno == EINTR) continue;
    // Zero means the writer's end is closed; any other error also ends the reading.
    if (got <= 0) break;
    text.append(piece, static_cast<std::size_t>(got));
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  return text;
}

// Waits for `pid` to end; kills it once `time_limit` has passed. Returns
// waitpid's status, and whether the child had to be killed.
std::pair<int, bool> wait_within(pid_t pid,
                                 std::chrono::milliseconds time_limit) {
  // This is a separate path because now() plus milliseconds::max() would overflow the clock's time
  // point.
  if (time_limit == kNoTimeLimit) return {wait_for(pid), false};
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + time_limit;
  for (;;) {
    // Polls every 5 ms; WNOHANG returns 0 while the child is still running.
    const pid_t ended = waitpid(pid, &status, WNOHANG);
    // An error other than EINTR ends the wait with `status` as it stands.
    if (ended == pid || (ended < 0 && errno != EINTR)) return {status, false};
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(pid, SIGKILL);
      // The blocking wait reaps the killed child, and its status shows the signal, so the outcome
      // reads as not exited.
      return {wait_for(pid), true};
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace

ChildOutcome run_child(const std::vector<std::string>& argv, StdoutKind kind,
                       const std::filesystem::path& scratch,
                       std::chrono::milliseconds time_limit) {
  // A copy is needed because exec_argv wants writable strings, and `args` outlives the spawn that
  // uses `c_argv`.
  std::vector<std::string> args = argv;
  std::vector<char*> c_argv = exec_argv(args);

  const std::string out_path = (scratch / "stdout").string();
  const std::string err_path = (scratch / "stderr").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  int pipe_fds[2] = {-1, -1};
  const bool piped = kind == StdoutKind::kBrokenPipe ||
                     kind == StdoutKind::kReaderQuits ||
                     kind == StdoutKind::kSlowNonBlockingPipe;
  const bool sigpipe_ignored =
      kind == StdoutKind::kBrokenPipe || kind == StdoutKind::kReaderQuits;
  // If the pipe cannot be made, the default ChildOutcome comes back: not exited, exit_status -1.
  if (piped && pipe(pipe_fds) != 0) return {};
  switch (kind) {
    case StdoutKind::kCapture:
      posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0644);
      break;
    case StdoutKind::kDevFull:
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
      break;
    case StdoutKind::kClosed:
      posix_spawn_file_actions_addclose(&actions, 1);
      break;
    case StdoutKind::kBrokenPipe:
      // With the read end closed before the spawn, no reader exists, so every write by the child
      // fails with EPIPE.
      close(pipe_fds[0]);
      pipe_fds[0] = -1;
      break;
    case StdoutKind::kReaderQuits:
      // The child must not inherit the read end, or the pipe would keep a reader after this
      // process closes its own.
      posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
      break;
    case StdoutKind::kSlowNonBlockingPipe:
      // O_NONBLOCK belongs to the open pipe, which the child shares.
      (void)fcntl(pipe_fds[1], F_SETFL,
                  fcntl(pipe_fds[1], F_GETFL) | O_NONBLOCK);
      // Without this close, the child's copy of the read end would keep read_slowly from ever
      // seeing end of file.
      posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
      break;
  }
  // The disposition is set before the spawn because an ignored signal stays ignored across exec.
  if (sigpipe_ignored) (void)signal(SIGPIPE, SIG_IGN);  // inherited
  if (piped) {
    // The write end moves onto descriptor 1 and its original number is closed, so the child holds
    // it only as standard output.
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[1]);
  }
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int spawned =
      posix_spawnp(&pid, c_argv[0], &actions, nullptr, c_argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent drops its write end so that the pipe reaches end of file once the child's copy
  // closes.
  if (pipe_fds[1] >= 0) close(pipe_fds[1]);

  ChildOutcome outcome;
  if (spawned == 0 && kind == StdoutKind::kSlowNonBlockingPipe) {
    // The reading finishes before wait_within starts, so the time limit counts from the end of the
    // output.
    outcome.out = read_slowly(pipe_fds[0], std::string::npos);
  }
  if (spawned == 0 && kind == StdoutKind::kReaderQuits) {
    // So the writer is in the middle of a write when the reader quits.
    outcome.out = read_slowly(pipe_fds[0], kReaderQuitsAfter);
  }
  // For kReaderQuits, this close is the reader quitting: the child's later writes fail with EPIPE.
  if (pipe_fds[0] >= 0) close(pipe_fds[0]);
  if (sigpipe_ignored) (void)signal(SIGPIPE, SIG_DFL);
  if (spawned != 0) return outcome;
  const auto [status, timed_out] = wait_within(pid, time_limit);
  outcome.timed_out = timed_out;
  outcome.exited = WIFEXITED(status);
  // A child ended by a signal, including a timeout kill, gets -1.
  outcome.exit_status = outcome.exited ? WEXITSTATUS(status) : -1;
  // Standard output is read back only when it went to the file; standard error always did.
  if (kind == StdoutKind::kCapture) outcome.out = read_file(out_path);
  outcome.err = read_file(err_path);
  return outcome;
}

}  // namespace msbdump::testing
