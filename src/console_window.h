// A console window of msbdump's own, kept open until it has been read.
//
// Started from Explorer (a double-click, an archive dropped on msbdump.exe,
// "Open with", a shortcut) or by `start`, a Windows console program gets a
// new console window, which closes the moment the program ends: the listing
// or the message would flash and be gone. msbdump then asks for a key after
// its run and waits for it. In a shell, a batch file or a terminal tab the
// console is shared with the shell, and nothing changes; nor does it when
// standard input or output is redirected or piped, or there is no console.

#ifndef MSBDUMP_CONSOLE_WINDOW_H_
#define MSBDUMP_CONSOLE_WINDOW_H_

#include <cstdint>

namespace msbdump {

// How msbdump is attached to a console, read when it starts.
struct ConsoleAttachment {
  // Processes attached to msbdump's console, msbdump included; 0 when it
  // has no console.
  std::uint32_t processes = 0;
  bool input_is_console = false;
  bool output_is_console = false;
};

// Whether the console window is msbdump's own and shows its output: msbdump
// alone on it, reading from it and writing to it.
constexpr bool keeps_window_open(const ConsoleAttachment& console) {
  return console.processes == 1 && console.input_is_console &&
         console.output_is_console;
}

#ifdef _WIN32
// msbdump's attachment now; read before the run closes standard output.
ConsoleAttachment console_attachment();

// Asks for a key on the console ("press any key to close this window", on a
// line of its own, not in the listing) and waits for one pressed from now
// on.
// Whatever ends the wait (any key, Ctrl+C included; Ctrl+Break; the window's
// close button), msbdump ends with `exit_status`.
void wait_for_key(int exit_status);

// Whether a key event ends the wait: a key pressed down, other than Shift,
// Ctrl, Alt, the Windows keys or a lock key on their own, so that switching
// windows with Alt+Tab does not close this one.
bool ends_the_wait(bool key_down, std::uint16_t virtual_key);
#endif

}  // namespace msbdump

#endif  // MSBDUMP_CONSOLE_WINDOW_H_
