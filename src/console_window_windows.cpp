// Windows: who shares msbdump's console, and the wait for a key at the end
// of a run in a console window of its own.

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <atomic>
#include <cstring>

#include "console_window.h"
#include "system_io.h"

namespace msbdump {

namespace {

constexpr char kPressAnyKey[] = "press any key to close this window";

// The run's exit status, for a wait ended by Ctrl+Break or the close button.
std::atomic<int> status_while_waiting{0};

// Runs on a thread of its own when Ctrl+Break or the close button ends the
// wait; without it msbdump would end with STATUS_CONTROL_C_EXIT.
BOOL WINAPI end_with_status(DWORD /*event*/) {
  ExitProcess(static_cast<UINT>(status_while_waiting.load()));
}

HANDLE open_console(const wchar_t* name) {
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE,
                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                     0, nullptr);
}

void write_console(HANDLE out, const char* text) {
  DWORD written = 0;
  (void)WriteFile(out, text, static_cast<DWORD>(std::strlen(text)), &written,
                  nullptr);
}

}  // namespace

ConsoleAttachment console_attachment() {
  // Only the count matters: with too small a list Windows returns the size
  // the list would need.
  DWORD processes[2] = {};
  ConsoleAttachment console;
  console.processes = GetConsoleProcessList(processes, 2);
  console.input_is_console = is_console(kStandardInput);
  console.output_is_console = is_console(kStandardOutput);
  return console;
}

bool ends_the_wait(bool key_down, std::uint16_t virtual_key) {
  if (!key_down) return false;
  switch (virtual_key) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
      return false;
    default:
      return true;
  }
}

void wait_for_key(int exit_status) {
  // The console itself, whatever standard input and output are by now
  // (the run has closed standard output).
  const HANDLE in = open_console(L"CONIN$");
  const HANDLE out = open_console(L"CONOUT$");
  if (in != INVALID_HANDLE_VALUE && out != INVALID_HANDLE_VALUE) {
    status_while_waiting = exit_status;
    (void)SetConsoleCtrlHandler(end_with_status, TRUE);
    // Ctrl+C comes as a key press rather than as a signal, and each key
    // comes as it is pressed.
    DWORD mode = 0;
    (void)GetConsoleMode(in, &mode);
    (void)SetConsoleMode(
        in, mode & ~static_cast<DWORD>(ENABLE_PROCESSED_INPUT |
                                       ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT));
    // A key typed during the listing does not count; the flush comes before
    // the prompt, so that a key pressed once it shows always does.
    (void)FlushConsoleInputBuffer(in);
    // On a line of its own even after a message without a line ending.
    write_console(out, "\r\n");
    write_console(out, kPressAnyKey);
    INPUT_RECORD record{};
    DWORD count = 0;
    // A console that cannot be read ends the wait too.
    while (ReadConsoleInputW(in, &record, 1, &count) != 0 && count == 1) {
      if (record.EventType == KEY_EVENT &&
          ends_the_wait(record.Event.KeyEvent.bKeyDown != 0,
                        record.Event.KeyEvent.wVirtualKeyCode)) {
        break;
      }
    }
    write_console(out, "\r\n");
    (void)SetConsoleMode(in, mode);
  }
  if (in != INVALID_HANDLE_VALUE) (void)CloseHandle(in);
  if (out != INVALID_HANDLE_VALUE) (void)CloseHandle(out);
}

}  // namespace msbdump
