#include "archive_walk.h"

#include <algorithm>
#include <array>

#include "archive_format.h"
#include "block_listing.h"

namespace msbdump {

WalkResult list_archive(ArchiveSource& archive, OutputBuffer& out,
                        std::size_t blocks_per_batch) {
  blocks_per_batch =
      std::clamp<std::size_t>(blocks_per_batch, 1, kDefaultBlocksPerBatch);
  const std::size_t batch_size = blocks_per_batch * kBlockSize;
  // One buffer serves the whole run, so memory stays the same whatever the
  // archive's size: the block count, the discarded index region and the
  // blocks all pass through it. Its padding lets the listing look past the
  // last block of a batch; it is zeroed, so that nothing it holds is
  // undefined.
  std::array<std::uint8_t,
             kDefaultBlocksPerBatch * kBlockSize + kListingReadPadding>
      buffer{};
  const auto read_exactly = [&](std::size_t size) {
    return archive.read({buffer.data(), size}) == size;
  };

  if (!archive.seek(kBlockCountPosition)) {
    return WalkResult::kHeaderUnpositioned;
  }
  if (!read_exactly(kNumberSize)) return WalkResult::kHeaderShort;
  const std::uint16_t block_count = read_u16le(buffer.data());

  if (!archive.seek(kIndexRegionPosition)) {
    return WalkResult::kIndexUnpositioned;
  }
  std::size_t index_left = index_region_length(block_count);
  if (index_left == 0) return WalkResult::kNoBlocks;
  while (index_left > 0) {
    const std::size_t piece = std::min(index_left, batch_size);
    if (!read_exactly(piece)) return WalkResult::kIndexShort;
    index_left -= piece;
  }

  for (std::size_t blocks_left = block_count; blocks_left > 0;) {
    const std::size_t wanted = std::min(blocks_left, blocks_per_batch);
    const std::size_t arrived =
        archive.read({buffer.data(), wanted * kBlockSize}) / kBlockSize;
    for (std::size_t i = 0; i < arrived; ++i) {
      list_block(buffer.data() + i * kBlockSize, out);
      if (out.failed()) return WalkResult::kOutputFailed;
    }
    if (arrived < wanted) return WalkResult::kBlockShort;
    blocks_left -= wanted;
  }
  return WalkResult::kListed;
}

}  // namespace msbdump
