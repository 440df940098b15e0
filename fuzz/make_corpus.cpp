// Writes the seed corpora: make_corpus DIR writes DIR/fuzz_block_listing/
// and DIR/fuzz_archive_walk/ with small valid, truncated and hostile inputs.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/archive_writer.h"
#include "support/sample_archive.h"

namespace {

using namespace msbdump::testing;
namespace fs = std::filesystem;

// Seeds for the block fuzzer: an empty block, a text holding a line feed, bytes the listing passes
// through unescaped (CR, quote, backslash, NUL, high bytes), 84 empty entries, and 490 line feeds.
std::vector<BlockBytes> seed_blocks() {
  std::vector<BlockBytes> blocks = {
      make_block({}),
      make_block({{12, 3, "Hi\nyo"}}),
      make_block(
          {{1, 2, "\r\n\"\\"}, {65535, 0, std::string("\0\xFF\x80", 3)}}),
      make_block(std::vector<Message>(84, Message{7, 7, ""})),
      make_block({{1, 1, std::string(490, '\n')}}),
  };
  // Hostile: too many entries, offsets past the block, reversed ranges.
  blocks.push_back(
      make_raw_block(0xFFFF, std::vector<RawRecord>(85, {1, 2, 0xFFFF})));
  // Offsets 0, 512, 10, 600: entry 0 spans the whole block, entry 1 runs 512 to 10 and so is
  // empty, and entry 2 runs 10 to 600, which is cut to 512.
  blocks.push_back(
      make_raw_block(3, {{1, 1, 0}, {2, 2, 512}, {3, 3, 10}, {0, 0, 600}}));
  // Entry 0 runs 300 to 100, a reversed range and therefore empty. Entry 1 runs 100 to 511.
  blocks.push_back(make_raw_block(2, {{1, 1, 300}, {2, 2, 100}, {0, 0, 511}},
                                  "text\n", 300));
  return blocks;
}

void write_corpora(const fs::path& root) {
  const fs::path blocks_dir = root / "fuzz_block_listing";
  const fs::path walk_dir = root / "fuzz_archive_walk";
  fs::create_directories(blocks_dir);
  fs::create_directories(walk_dir);

  const std::vector<BlockBytes> blocks = seed_blocks();
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    write_file(blocks_dir / ("block-" + std::to_string(i)), blocks[i]);
  }

  const Bytes sample = make_archive(sample_messages());
  // The first three seed blocks, all within the layout's limits, form the base for the truncated
  // archives below.
  const Bytes three =
      make_archive(std::vector<BlockBytes>(blocks.begin(), blocks.begin() + 3));
  // 70 bytes end just after the block count, which is 0, giving kNoBlocks; 69 bytes cut into the
  // count. With three blocks the index region ends at 1536, so 1200 bytes stop inside it, and
  // dropping 100 bytes cuts the last block.
  std::vector<std::pair<std::string, Bytes>> archives = {
      {"sample", sample},
      {"three-blocks", three},
      {"hostile-blocks", make_archive(blocks)},
      {"no-blocks", make_archive(0, {})},
      {"count-says-more", make_archive(5, {blocks[1]})},
      {"header-only", Bytes(70, 0)},
      {"too-short", Bytes(69, 0)},
      {"index-cut", Bytes(three.begin(), three.begin() + 1200)},
      {"block-cut", Bytes(three.begin(), three.end() - 100)},
  };
  for (const auto& [name, bytes] : archives) write_file(walk_dir / name, bytes);
}

}  // namespace

// Exits with 2 on a usage error and with 1 when writing fails.
int main(int argc, const char* argv[]) {
  if (argc != 2) {
    (void)std::fputs("usage: make_corpus DIR\n", stderr);
    return 2;
  }
  try {
    write_corpora(argv[1]);
  } catch (const std::exception& error) {
    (void)std::fprintf(stderr, "make_corpus: %s\n", error.what());
    return 1;
  }
  return 0;
}
