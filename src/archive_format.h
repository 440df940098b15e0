// The layout of a message archive (.msb), as msbdump reads it.
//
// Every number in an archive is an unsigned 16-bit little-endian value.
// Positions count bytes from the start of the file, or from the start of a
// block for positions inside a block.
//
// File:
//   0     68 bytes   header, not interpreted
//   68    2 bytes    block count B
//   70    954 bytes  not interpreted
//   1024  L bytes    index region: 2 bytes per block, padded to whole
//                    512-byte units; read and discarded
//   1024 + L         B blocks of 512 bytes each, back to back
//   after them       ignored, never read
//
//   L is 2 * B rounded up to a multiple of 512, so B = 0 gives L = 0,
//   B = 256 gives 512 and B = 257 gives 1024.
//
// Block (512 bytes):
//   0          2 bytes  entry count n
//   2 + 6k     2 bytes  record k: first number      (k = 0 .. n-1)
//   4 + 6k     2 bytes  record k: second number
//   6 + 6k     2 bytes  record k: text offset
//   2 + 6n     6 bytes  end record; only its text offset (at 6 + 6n) is read
//   elsewhere           text bytes
//
//   The text of entry k is the block bytes [offset(k), offset(k + 1)); the
//   end record's offset closes the last text. There is no terminator and no
//   declared encoding. A well-formed block has n <= 84 (84 records plus the
//   end record fill the block) and offsets in [0, 512]; offset(k + 1) <=
//   offset(k) means an empty text.

#ifndef MSBDUMP_ARCHIVE_FORMAT_H_
#define MSBDUMP_ARCHIVE_FORMAT_H_

#include <cstddef>
#include <cstdint>

namespace msbdump {

inline constexpr std::size_t kNumberSize = 2;
inline constexpr std::size_t kBlockCountPosition = 68;
inline constexpr std::size_t kIndexRegionPosition = 1024;
inline constexpr std::size_t kIndexRegionUnit = 512;
inline constexpr std::size_t kIndexBytesPerBlock = kNumberSize;
inline constexpr std::size_t kBlockSize = 512;
inline constexpr std::size_t kEntryCountPosition = 0;
inline constexpr std::size_t kFirstRecordPosition = 2;
inline constexpr std::size_t kRecordSize = 6;
inline constexpr std::size_t kRecordFirstNumber = 0;
inline constexpr std::size_t kRecordSecondNumber = 2;
inline constexpr std::size_t kRecordTextOffset = 4;
// 84 records and the end record take positions 2 to 511: the whole block.
inline constexpr std::size_t kMaxEntriesPerBlock =
    (kBlockSize - kFirstRecordPosition) / kRecordSize - 1;

static_assert(kMaxEntriesPerBlock == 84);

// The unsigned 16-bit little-endian number whose low byte is at `bytes`,
// whatever the host's byte order.
constexpr std::uint16_t read_u16le(const std::uint8_t* bytes) {
  return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

// Length of the index region for `block_count` blocks.
constexpr std::size_t index_region_length(std::uint16_t block_count) {
  const std::size_t raw = kIndexBytesPerBlock * block_count;
  return (raw + kIndexRegionUnit - 1) / kIndexRegionUnit * kIndexRegionUnit;
}

// File position of block `block_index` in an archive of `block_count` blocks.
constexpr std::uint64_t block_position(std::uint16_t block_count,
                                       std::uint16_t block_index) {
  return kIndexRegionPosition + index_region_length(block_count) +
         std::uint64_t{kBlockSize} * block_index;
}

// Block fields. `block` points at a block's first byte.
constexpr std::uint16_t entry_count(const std::uint8_t* block) {
  return read_u16le(block + kEntryCountPosition);
}

// Fields of record `record` (0 .. entry count; the last one is the end
// record). Records past the block's limit do not exist: callers cap the
// index at kMaxEntriesPerBlock.
struct Record {
  std::uint16_t first_number;
  std::uint16_t second_number;
  std::uint16_t text_offset;
};

constexpr Record read_record(const std::uint8_t* block, std::size_t record) {
  const std::uint8_t* at = block + kFirstRecordPosition + kRecordSize * record;
  return {read_u16le(at + kRecordFirstNumber),
          read_u16le(at + kRecordSecondNumber),
          read_u16le(at + kRecordTextOffset)};
}

constexpr std::uint16_t text_offset(const std::uint8_t* block,
                                    std::size_t record) {
  return read_u16le(block + kFirstRecordPosition + kRecordSize * record +
                    kRecordTextOffset);
}

}  // namespace msbdump

#endif  // MSBDUMP_ARCHIVE_FORMAT_H_
