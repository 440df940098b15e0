// The wait for a key in a console window of msbdump's own, on a real
// console: run under Wine by a Windows build's tests, in a terminal, so
// that Wine gives the program a console.

#include <gtest/gtest.h>
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "console_window.h"

namespace msbdump {
namespace {

TEST(ConsoleWindow, AnyKeyPressedEndsTheWaitButAModifierAlone) {
  const struct {
    const char* key;
    bool key_down;
    std::uint16_t virtual_key;
    bool ends;
  } cases[] = {
      {"Enter", true, VK_RETURN, true},
      {"a letter", true, 'X', true},
      {"C, as in Ctrl+C", true, 'C', true},
      {"Escape", true, VK_ESCAPE, true},
      {"Space", true, VK_SPACE, true},
      {"a letter let go", false, 'X', false},
      {"Enter let go", false, VK_RETURN, false},
      {"Shift", true, VK_SHIFT, false},
      {"Ctrl", true, VK_CONTROL, false},
      {"Alt, as in Alt+Tab", true, VK_MENU, false},
      {"the left Windows key", true, VK_LWIN, false},
      {"the right Windows key", true, VK_RWIN, false},
      {"Caps Lock", true, VK_CAPITAL, false},
      {"Num Lock", true, VK_NUMLOCK, false},
      {"Scroll Lock", true, VK_SCROLL, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ends_the_wait(c.key_down, c.virtual_key), c.ends) << c.key;
  }
}

INPUT_RECORD key_event(bool key_down, WORD virtual_key, wchar_t character) {
  INPUT_RECORD record{};
  record.EventType = KEY_EVENT;
  record.Event.KeyEvent.bKeyDown = key_down ? TRUE : FALSE;
  record.Event.KeyEvent.wRepeatCount = 1;
  record.Event.KeyEvent.wVirtualKeyCode = virtual_key;
  record.Event.KeyEvent.uChar.UnicodeChar = character;
  return record;
}

// Keys go straight into the console's input, as if typed.
void type(HANDLE input, const INPUT_RECORD& record) {
  DWORD written = 0;
  ASSERT_TRUE(WriteConsoleInputW(input, &record, 1, &written));
  ASSERT_EQ(written, 1u);
}

// A key typed before the prompt, a key let go and a modifier alone leave
// the wait going; the next key pressed ends it, and the console's input
// mode is as it was.
TEST(ConsoleWindow, WaitsForAKeyPressedAfterThePrompt) {
  const HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, 0, nullptr);
  if (input == INVALID_HANDLE_VALUE) GTEST_SKIP() << "no console";
  DWORD mode_before = 0;
  ASSERT_TRUE(GetConsoleMode(input, &mode_before));

  type(input, key_event(true, 'Y', L'y'));  // during the run
  std::atomic<bool> ended{false};
  std::thread waiting([&ended] {
    wait_for_key(0);
    ended = true;
  });
  const auto still_waiting_after = [&ended](std::chrono::milliseconds time) {
    std::this_thread::sleep_for(time);
    return !ended;
  };
  EXPECT_TRUE(still_waiting_after(std::chrono::milliseconds(500)))
      << "a key typed before the prompt ended the wait";
  type(input, key_event(false, 'Y', L'y'));
  type(input, key_event(true, VK_SHIFT, 0));
  EXPECT_TRUE(still_waiting_after(std::chrono::milliseconds(300)))
      << "a key let go or Shift alone ended the wait";
  type(input, key_event(true, VK_RETURN, L'\r'));
  for (int i = 0; i < 100 && !ended; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(ended) << "a key pressed after the prompt did not end the wait";
  if (ended) {
    waiting.join();
  } else {
    waiting.detach();  // ends with the test program
  }
  DWORD mode_after = 0;
  EXPECT_TRUE(GetConsoleMode(input, &mode_after));
  EXPECT_EQ(mode_after, mode_before);
  CloseHandle(input);
}

}  // namespace
}  // namespace msbdump
