/*
 * Checks keeps_window_open against a table of ways msbdump can be started. Only the case where the
 * program is alone on a console that is both its input and its output expects the window to wait.
 */
#include "console_window.h"

#include <gtest/gtest.h>

namespace msbdump {
namespace {

TEST(KeepsWindowOpen, OnlyWhenAloneOnAConsoleThatIsBothInputAndOutput) {
  struct Case {
    const char* started;
    ConsoleAttachment console;
    bool waits;
  };
  const Case cases[] = {
      {"from Explorer, a shortcut or start", {1, true, true}, true},
      {"in cmd, a batch file or a terminal tab", {2, true, true}, false},
      {"inside cmd /c under Wine", {3, true, true}, false},
      {"with no console at all", {0, false, false}, false},
      {"alone, output redirected to a file", {1, true, false}, false},
      {"alone, input redirected from a file", {1, false, true}, false},
      {"alone, neither a console", {1, false, false}, false},
      {"shared, output redirected", {2, true, false}, false},
  };
  for (const Case& c : cases) {
    // The case's description labels any failure, so a wrong result names how the program was
    // started.
    EXPECT_EQ(keeps_window_open(c.console), c.waits) << c.started;
  }
}

}  // namespace
}  // namespace msbdump
