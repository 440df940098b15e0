// The walk over a whole archive: block count, index region, then the
// blocks. Blocks are read a batch at a time (128 blocks, 64 KiB, unless the
// caller says otherwise) and each complete block of a batch is listed where
// it lies, in order, before the next batch is read. It stops at the first
// read that comes up short, leaving the lines of the complete blocks before
// it in the output: the same lines, whatever the batch size.

#ifndef MSBDUMP_ARCHIVE_WALK_H_
#define MSBDUMP_ARCHIVE_WALK_H_

#include <cstddef>

#include "archive_source.h"
#include "output_buffer.h"

namespace msbdump {

enum class WalkResult {
  kListed,              // every block was listed
  kHeaderUnpositioned,  // the block count's position was refused
  kHeaderShort,         // the block count is not all there
  kIndexUnpositioned,   // the index region's position was refused
  kNoBlocks,            // the block count is 0: the index region is empty,
                        // which counts as missing
  kIndexShort,          // the index region is not all there
  kBlockShort,          // a block is not all there
  kOutputFailed,        // the listing could not be written
};

inline constexpr std::size_t kDefaultBlocksPerBatch = 128;

// Lists every block of `archive` into `out`, reading `blocks_per_batch`
// blocks at a time (1 to 128; anything else is taken as the nearer of the
// two). Writes nothing but listing lines; the caller reports the result.
WalkResult list_archive(ArchiveSource& archive, OutputBuffer& out,
                        std::size_t blocks_per_batch = kDefaultBlocksPerBatch);

}  // namespace msbdump

#endif  // MSBDUMP_ARCHIVE_WALK_H_
