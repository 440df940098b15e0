// make_shapes DIR: writes DIR/<shape>.msb for every benchmark shape at full
// size, and DIR/one-block.msb, a one-block archive to compare memory with.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>

#include "shapes.h"

namespace {

void write(const std::filesystem::path& path,
           const msbdump::testing::Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

int main(int argc, const char* argv[]) {
  if (argc != 2) {
    (void)std::fputs("usage: make_shapes DIR\n", stderr);
    return 2;
  }
  try {
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    for (const auto& shape : msbdump::bench::shapes()) {
      write(dir / (shape.name + ".msb"),
            msbdump::testing::make_archive(
                msbdump::bench::make_shape_blocks(shape.name, shape.blocks)));
    }
    write(dir / "one-block.msb",
          msbdump::testing::make_archive(
              msbdump::bench::make_shape_blocks("realistic", 1)));
  } catch (const std::exception& error) {
    (void)std::fprintf(stderr, "make_shapes: %s\n", error.what());
    return 1;
  }
  return 0;
}
