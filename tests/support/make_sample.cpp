// Writes the bundled sample archive: make_sample examples/sample.msb

#include <cstdio>
#include <exception>

#include "support/sample_archive.h"

// Builds the sample messages into an archive and writes it to the one path given.
int main(int argc, const char* argv[]) {
  // Any other argument count is a usage error with exit 2; an exception while building or writing
  // exits with 1.
  if (argc != 2) {
    (void)std::fputs("usage: make_sample OUTPUT.msb\n", stderr);
    return 2;
  }
  try {
    msbdump::testing::write_file(
        argv[1],
        msbdump::testing::make_archive(msbdump::testing::sample_messages()));
  } catch (const std::exception& error) {
    (void)std::fprintf(stderr, "make_sample: %s\n", error.what());
    return 1;
  }
  return 0;
}
