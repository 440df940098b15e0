// Writes the bundled sample archive: make_sample examples/sample.msb

#include <cstdio>

#include "support/sample_archive.h"

int main(int argc, const char* argv[]) {
  if (argc != 2) {
    (void)std::fputs("usage: make_sample OUTPUT.msb\n", stderr);
    return 2;
  }
  const auto archive =
      msbdump::testing::make_archive(msbdump::testing::sample_messages());
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr ||
      std::fwrite(archive.data(), 1, archive.size(), out) != archive.size() ||
      std::fclose(out) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
