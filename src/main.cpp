// msbdump ARCHIVE: lists the messages of a .msb message archive.

#include <cstdio>
#include <filesystem>

#include "driver.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

int run_on_stdout(const std::filesystem::path::value_type* archive_path) {
  // msbdump gathers its output itself; stdio must not buffer it again.
  (void)std::setvbuf(stdout, nullptr, _IONBF, 0);
  return msbdump::run(archive_path, stdout, stderr);
}

}  // namespace

#ifdef _WIN32
// Wide arguments, so that archive names outside the ANSI code page open.
int wmain(int argc, wchar_t* argv[]) {
  // msbdump writes its own line endings: the C runtime must not add a CR
  // before each LF.
  (void)_setmode(_fileno(stdout), _O_BINARY);
  return run_on_stdout(argc > 1 ? argv[1] : nullptr);
}
#else
int main(int argc, char* argv[]) {
  return run_on_stdout(argc > 1 ? argv[1] : nullptr);
}
#endif
