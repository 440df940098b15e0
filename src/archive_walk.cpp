#include "archive_walk.h"

#include <array>
#include <span>

#include "archive_format.h"
#include "block_listing.h"

namespace msbdump {

static_assert(kIndexRegionUnit <= kBlockSize);

WalkResult list_archive(ArchiveSource& archive, OutputBuffer& out) {
  // One block buffer serves the whole run: the block count, the discarded
  // index region and every block are read into it.
  Block block;
  const std::span<std::uint8_t> block_bytes(block.data(), kBlockSize);

  if (!archive.seek(kBlockCountPosition)) return WalkResult::kHeaderUnpositioned;
  if (!archive.read(block_bytes.first(kNumberSize))) return WalkResult::kHeaderShort;
  const std::uint16_t block_count = read_u16le(block.data());

  if (!archive.seek(kIndexRegionPosition)) return WalkResult::kIndexUnpositioned;
  // The region is whole 512-byte units; an empty one counts as missing.
  const std::size_t index_length = index_region_length(block_count);
  if (index_length == 0) return WalkResult::kIndexShort;
  for (std::size_t skipped = 0; skipped < index_length;
       skipped += kIndexRegionUnit) {
    if (!archive.read(block_bytes.first(kIndexRegionUnit))) {
      return WalkResult::kIndexShort;
    }
  }

  for (std::size_t i = 0; i < block_count; ++i) {
    if (!archive.read(block_bytes)) return WalkResult::kBlockShort;
    list_block(block, out);
    if (out.failed()) return WalkResult::kOutputFailed;
  }
  return WalkResult::kListed;
}

}  // namespace msbdump
