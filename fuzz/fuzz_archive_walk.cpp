// Any bytes as an archive, walked in memory: the walk must stop exactly
// where the archive runs short, list only complete blocks, and write one
// line per entry of each (at most 84), each starting with two five-digit
// numbers. The header's first byte, which msbdump never interprets, picks a
// batch of 1 to 4 blocks, so that small inputs cross batch boundaries.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "archive_format.h"
#include "archive_walk.h"
#include "block_listing.h"
#include "output_buffer.h"
#include "support/memory_io.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool starts_with_numbers(std::string_view line) {
  constexpr std::string_view kShape = "DDDDD, DDDDD, \"";
  if (line.size() < kShape.size()) return false;
  for (std::size_t i = 0; i < kShape.size(); ++i) {
    if (kShape[i] == 'D' ? !is_digit(line[i]) : line[i] != kShape[i]) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  using namespace msbdump;
  MemorySource source(std::span<const std::uint8_t>(data, size));
  // One output buffer for the whole run: building a fresh one per input
  // would cost more than the listing.
  static StringSink sink;
  static OutputBuffer out(sink);
  sink.text.clear();
  const std::size_t blocks_per_batch = size > 0 ? data[0] % 4 + 1 : 1;
  const WalkResult result = list_archive(source, out, blocks_per_batch);
  check(out.flush());

  // What the archive's size and fields say should happen.
  WalkResult expected_result = WalkResult::kListed;
  std::size_t expected_lines = 0;
  if (size < kBlockCountPosition + kNumberSize) {
    expected_result = WalkResult::kHeaderShort;
  } else {
    const std::uint16_t block_count = read_u16le(data + kBlockCountPosition);
    const std::size_t index_length = index_region_length(block_count);
    const auto first_block =
        static_cast<std::size_t>(block_position(block_count, 0));
    if (index_length == 0) {
      expected_result = WalkResult::kNoBlocks;
    } else if (size < first_block) {
      expected_result = WalkResult::kIndexShort;
    } else {
      std::size_t complete_blocks = (size - first_block) / kBlockSize;
      if (complete_blocks < block_count) {
        expected_result = WalkResult::kBlockShort;
      } else {
        complete_blocks = block_count;
      }
      for (std::size_t i = 0; i < complete_blocks; ++i) {
        const std::uint16_t entries =
            read_u16le(data + first_block + kBlockSize * i);
        expected_lines +=
            entries < kMaxEntriesPerBlock ? entries : kMaxEntriesPerBlock;
      }
    }
  }
  check(result == expected_result);

  std::size_t lines = 0;
  std::string_view rest = sink.text;
  while (!rest.empty()) {
    check(starts_with_numbers(rest));
    // Texts never hold a line feed, so each line ends at the first one.
    const std::size_t end = rest.find(kNewline);
    check(end != std::string_view::npos && rest[end - 1] == '"');
    rest.remove_prefix(end + kNewline.size());
    ++lines;
  }
  check(lines == expected_lines);
  return 0;
}
