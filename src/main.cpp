// msbdump ARCHIVE: lists the messages of a .msb message archive.

#include <cstdio>

#include "driver.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

// Wide arguments, so that archive names outside the ANSI code page open.
int wmain(int argc, wchar_t* argv[]) {
  // Line endings are written by msbdump itself; the C runtime must not add
  // a CR before each LF.
  _setmode(_fileno(stdout), _O_BINARY);
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  return msbdump::run(argc > 1 ? argv[1] : nullptr, stdout, stderr);
}
#else
int main(int argc, char* argv[]) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  return msbdump::run(argc > 1 ? argv[1] : nullptr, stdout, stderr);
}
#endif
