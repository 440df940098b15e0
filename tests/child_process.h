// Runs a program as a child process (POSIX) with its standard output sent
// where a test wants it, and collects what it wrote and how it ended.

#ifndef MSBDUMP_TESTS_CHILD_PROCESS_H_
#define MSBDUMP_TESTS_CHILD_PROCESS_H_

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace msbdump::testing {

// Where the child's standard output goes.
enum class StdoutKind {
  kCapture,     // a file, read back afterwards
  kDevFull,     // /dev/full: every write fails with ENOSPC
  kClosed,      // no descriptor 1 at all
  kBrokenPipe,  // a pipe whose reader has gone, with SIGPIPE ignored
  // A pipe whose reader takes the first kReaderQuitsAfter bytes or a little
  // more (captured), then closes it, with SIGPIPE ignored: as a pager that
  // is quit.
  kReaderQuits,
  // A pipe left non-blocking (as a parent may leave it) with a reader that
  // takes a little at a time and pauses in between; captured.
  kSlowNonBlockingPipe,
};

inline constexpr std::size_t kReaderQuitsAfter = 100'000;

struct ChildOutcome {
  bool exited = false;     // false: killed by a signal, or never started
  bool timed_out = false;  // killed when its time limit ran out
  int exit_status = -1;
  std::string out;  // for kCapture, kReaderQuits and kSlowNonBlockingPipe
  std::string err;
};

// Runs `argv` (argv[0] looked up in PATH), with standard input /dev/null.
// `scratch` is a directory for the captured output. A child still running
// after `time_limit` is killed (for kSlowNonBlockingPipe the limit counts
// from the end of its output).
inline constexpr std::chrono::milliseconds kNoTimeLimit =
    std::chrono::milliseconds::max();
ChildOutcome run_child(const std::vector<std::string>& argv, StdoutKind kind,
                       const std::filesystem::path& scratch,
                       std::chrono::milliseconds time_limit = kNoTimeLimit);

std::string read_file(const std::filesystem::path& path);

// `args` as posix_spawnp and execvp take them: pointers into the strings
// of `args`, which must outlive them, then a null pointer.
std::vector<char*> exec_argv(std::vector<std::string>& args);

// Waits for `pid` to end, through interruptions; returns waitpid's status.
int wait_for(pid_t pid);

// The words of `text`, split at spaces ("qemu-aarch64 -L /usr/..." gives
// three).
std::vector<std::string> split_words(const std::string& text);

}  // namespace msbdump::testing

#endif  // MSBDUMP_TESTS_CHILD_PROCESS_H_
