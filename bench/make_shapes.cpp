// make_shapes DIR: writes DIR/<shape>.msb for every benchmark shape at full
// size, and DIR/one-block.msb, a one-block archive to compare memory with.

#include <cstdio>
#include <exception>
#include <filesystem>

#include "shapes.h"

int main(int argc, const char* argv[]) {
  if (argc != 2) {
    (void)std::fputs("usage: make_shapes DIR\n", stderr);
    return 2;
  }
  try {
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    for (const auto& shape : msbdump::bench::shapes()) {
      msbdump::testing::write_file(
          dir / (shape.name + ".msb"),
          msbdump::testing::make_archive(
              msbdump::bench::make_shape_blocks(shape.name, shape.blocks)));
    }
    msbdump::testing::write_file(
        dir / "one-block.msb",
        msbdump::testing::make_archive(
            msbdump::bench::make_shape_blocks("realistic", 1)));
  } catch (const std::exception& error) {
    (void)std::fprintf(stderr, "make_shapes: %s\n", error.what());
    return 1;
  }
  return 0;
}
