// msbdump ARCHIVE: lists the messages of a .msb message archive.

#include "driver.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include "console_window.h"

// Wide arguments, so that archive names outside the ANSI code page open.
int wmain(int argc, wchar_t* argv[]) {
  // msbdump writes its own line endings: the C runtime must not add a CR
  // before each LF.
  (void)_setmode(msbdump::kStandardOutput, _O_BINARY);
  // Read now: the run closes standard output.
  const bool keep_window =
      msbdump::keeps_window_open(msbdump::console_attachment());
  const int status =
      msbdump::run(argc > 1 ? argv[1] : nullptr, msbdump::kStandardOutput,
                   msbdump::kStandardError);
  if (keep_window) msbdump::wait_for_key(status);
  return status;
}
#else
int main(int argc, char* argv[]) {
  return msbdump::run(argc > 1 ? argv[1] : nullptr, msbdump::kStandardOutput,
                      msbdump::kStandardError);
}
#endif
