// Builds message archives for the tests, the benchmarks, the fuzz corpora
// and the bundled sample: well-formed ones from messages, and hostile or
// damaged ones from raw fields.

#ifndef MSBDUMP_TESTS_ARCHIVE_WRITER_H_
#define MSBDUMP_TESTS_ARCHIVE_WRITER_H_

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "archive_format.h"

namespace msbdump::testing {

using Bytes = std::vector<std::uint8_t>;
using BlockBytes = std::array<std::uint8_t, kBlockSize>;

struct Message {
  std::uint16_t first_number = 0;
  std::uint16_t second_number = 0;
  std::string text;  // raw bytes, any encoding
};

// One raw record: whatever the fields say, sensible or not.
struct RawRecord {
  std::uint16_t first_number = 0;
  std::uint16_t second_number = 0;
  std::uint16_t text_offset = 0;
};

void put_u16le(std::uint8_t* at, std::uint16_t value);

// Room a block has for texts after the records of `entries` messages.
std::size_t text_room(std::size_t entries);

// A block holding `messages` (at most 84, texts packed after the end record
// and fitting in the block). Throws std::length_error if they do not fit.
BlockBytes make_block(const std::vector<Message>& messages);

// A block with `entry_count` in its first two bytes, then `records`
// (ending with the end record, if any), then `texts` copied from position
// `texts_at` (the rest is zero). Throws std::length_error if they pass the
// block's end, std::invalid_argument if the texts overlap the records.
BlockBytes make_raw_block(std::uint16_t entry_count,
                          const std::vector<RawRecord>& records,
                          const std::string& texts = {},
                          std::size_t texts_at = 0);

// Splits messages into as few blocks as possible, in order.
std::vector<std::vector<Message>> pack_messages(
    const std::vector<Message>& messages);

// A whole archive: header with `block_count`, index region, then `blocks`
// as given (fewer or more than block_count makes a damaged archive).
Bytes make_archive(std::uint16_t block_count,
                   const std::vector<BlockBytes>& blocks);

// An archive of the given blocks, block count matching.
Bytes make_archive(const std::vector<BlockBytes>& blocks);

// An archive holding `messages`, packed into blocks.
Bytes make_archive(const std::vector<Message>& messages);

// Writes `bytes` to a new file at `path`; throws std::runtime_error if it
// cannot.
void write_file(const std::filesystem::path& path,
                std::span<const std::uint8_t> bytes);

}  // namespace msbdump::testing

#endif  // MSBDUMP_TESTS_ARCHIVE_WRITER_H_
