// Runs a program in a pseudo-terminal of its own, as a program started in a
// new terminal window is, answers its prompt with a key, and collects what
// the terminal showed and how the program ended.

#ifndef MSBDUMP_TESTS_TERMINAL_CHILD_H_
#define MSBDUMP_TESTS_TERMINAL_CHILD_H_

#include <chrono>
#include <string>
#include <vector>

namespace msbdump::testing {

// Where the program's standard output goes.
enum class TerminalOutput {
  kTerminal,
  kPipe,  // captured
};

struct TerminalOutcome {
  bool exited = false;     // false: killed, or never started
  bool timed_out = false;  // killed when its time limit ran out
  int exit_status = -1;
  std::string screen;     // what the program wrote to the terminal
  std::string out;        // standard output, when piped
  bool prompted = false;  // the prompt showed
  // Still running a while after the prompt showed (before the key).
  bool waited_for_key = false;
};

// Runs `argv` (argv[0] looked up in PATH) with the terminal as its
// controlling terminal and its standard input and error, raw (no line
// discipline: each byte arrives as it is sent, Ctrl+C included, and none is
// added to the output). `prompt` is the text the program shows when it
// waits for a key, and `key` answers it; with no key, a program that shows
// the prompt is left waiting a while, then killed. So is one still running
// after `time_limit`.
TerminalOutcome run_in_terminal(
    const std::vector<std::string>& argv, const std::string& prompt,
    const std::string& key, TerminalOutput output = TerminalOutput::kTerminal,
    std::chrono::milliseconds time_limit = std::chrono::minutes(5));

// `screen` without the terminal's control sequences (ESC [ ... letter).
std::string without_control_sequences(const std::string& screen);

}  // namespace msbdump::testing

#endif  // MSBDUMP_TESTS_TERMINAL_CHILD_H_
