// msbdump ARCHIVE: lists the messages of a .msb message archive.

#include "driver.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

// Wide arguments, so that archive names outside the ANSI code page open.
int wmain(int argc, wchar_t* argv[]) {
  // msbdump writes its own line endings: the C runtime must not add a CR
  // before each LF.
  (void)_setmode(msbdump::kStandardOutput, _O_BINARY);
  return msbdump::run(argc > 1 ? argv[1] : nullptr, msbdump::kStandardOutput,
                      msbdump::kStandardError);
}
#else
int main(int argc, char* argv[]) {
  return msbdump::run(argc > 1 ? argv[1] : nullptr, msbdump::kStandardOutput,
                      msbdump::kStandardError);
}
#endif
