// The walk over a whole archive: block count, index region, then every
// block in turn, each listed before the next is read. It stops at the first
// read that comes up short, leaving the lines of the complete blocks before
// it in the output.

#ifndef MSBDUMP_ARCHIVE_WALK_H_
#define MSBDUMP_ARCHIVE_WALK_H_

#include "archive_source.h"
#include "output_buffer.h"

namespace msbdump {

enum class WalkResult {
  kListed,              // every block was listed
  kHeaderUnpositioned,  // the block count's position was refused
  kHeaderShort,         // the block count is not all there
  kIndexUnpositioned,   // the index region's position was refused
  kIndexShort,          // the index region is empty or not all there
  kBlockShort,          // a block is not all there
  kOutputFailed,        // the listing could not be written
};

// Lists every block of `archive` into `out`. Writes nothing but listing
// lines; the caller reports the result.
WalkResult list_archive(ArchiveSource& archive, OutputBuffer& out);

}  // namespace msbdump

#endif  // MSBDUMP_ARCHIVE_WALK_H_
