/*
 * Checks the archive format's little-endian reader and its layout arithmetic. The index region
 * takes two bytes per block, rounded up to whole 512-byte units, and starts at 1024. Blocks follow
 * it at 512 bytes each. A block holds a two-byte entry count followed by six-byte records.
 */
#include "archive_format.h"

#include <gtest/gtest.h>

namespace msbdump {
namespace {

TEST(ReadU16le, LowByteFirstAndUnsigned) {
  const struct {
    std::uint8_t low, high;
    std::uint16_t value;
  } cases[] = {
      {0x00, 0x00, 0},  {0x01, 0x02, 513},   {0xFF, 0xFF, 65535},
      {0x0C, 0x00, 12}, {0x00, 0x80, 32768},
  };
  for (const auto& c : cases) {
    const std::uint8_t bytes[] = {c.low, c.high};
    EXPECT_EQ(read_u16le(bytes), c.value) << int{c.low} << " " << int{c.high};
  }
}

TEST(IndexRegionLength, RoundsTwoBytesPerBlockUpToWholeUnits) {
  const struct {
    std::uint16_t blocks;
    std::size_t length;
    std::uint64_t first_block_at;
  } cases[] = {
      {0, 0, 1024},
      {1, 512, 1536},
      {255, 512, 1536},
      {256, 512, 1536},
      {257, 1024, 2048},
      {512, 1024, 2048},
      {65535, 131072, 1024 + 131072},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(index_region_length(c.blocks), c.length) << c.blocks;
    EXPECT_EQ(block_position(c.blocks, 0), c.first_block_at) << c.blocks;
  }
  // 257 blocks need 514 index bytes, which round up to 1024, so block 3 starts at 1024 + 1024 + 3
  // * 512.
  EXPECT_EQ(block_position(257, 3), 2048u + 3 * 512);
}

TEST(BlockFields, RecordsFollowTheEntryCount) {
  const std::uint8_t block[] = {2,    0,                   // entry count
                                12,   0,    3, 0, 20, 0,   // record 0
                                0xFF, 0xFF, 0, 0, 25, 0,   // record 1
                                9,    9,    9, 9, 30, 1};  // end record
  EXPECT_EQ(entry_count(block), 2);
  const Record first = read_record(block, 0);
  EXPECT_EQ(first.first_number, 12);
  EXPECT_EQ(first.second_number, 3);
  EXPECT_EQ(first.text_offset, 20);
  EXPECT_EQ(read_record(block, 1).first_number, 65535);
  // Index 2 is the end record: its offset bytes 30, 1 read as 30 + 1 * 256 = 286.
  EXPECT_EQ(text_offset(block, 2), 286);
}

}  // namespace
}  // namespace msbdump
