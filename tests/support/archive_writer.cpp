/*
 * Builds fixed-size blocks from messages and whole archives from blocks, storing each field as a
 * little-endian 16-bit value. make_block lays out one record per message, a closing end record and
 * the packed texts, then passes them to make_raw_block. make_raw_block writes fields exactly as
 * given, so tests can also build hostile blocks. pack_messages groups messages so that each group
 * fits one block. The message form of make_archive chains pack_messages and make_block, and the
 * block form adds the header and index in front.
 */
#include "archive_writer.h"

#include <fstream>
#include <stdexcept>

namespace msbdump::testing {

// Low byte first: 0x1234 is stored as 34 12.
void put_u16le(std::uint8_t* at, std::uint16_t value) {
  at[0] = static_cast<std::uint8_t>(value & 0xFF);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}

namespace {

// Texts follow the records of every entry plus one end record, so for 2 entries they start three
// records past the first record's position.
std::size_t texts_start(std::size_t entries) {
  return kFirstRecordPosition + kRecordSize * (entries + 1);
}

}  // namespace

// More entries than a block allows get no room at all.
std::size_t text_room(std::size_t entries) {
  return entries > kMaxEntriesPerBlock ? 0 : kBlockSize - texts_start(entries);
}

BlockBytes make_raw_block(std::uint16_t entry_count,
                          const std::vector<RawRecord>& records,
                          const std::string& texts, std::size_t texts_at) {
  // Value-initialised, so every byte not written below stays zero.
  BlockBytes block{};
  const std::size_t records_end =
      kFirstRecordPosition + kRecordSize * records.size();
  // Both checks concern positions within the block only; entry_count is never compared with the
  // records' count, so hostile counts can be built.
  if (texts_at + texts.size() > kBlockSize || records_end > kBlockSize) {
    throw std::length_error("raw block contents exceed 512 bytes");
  }
  // Empty texts place nothing, so their default position of 0 is no overlap.
  if (!texts.empty() && texts_at < records_end) {
    throw std::invalid_argument("raw block texts overlap its records");
  }
  put_u16le(block.data() + kEntryCountPosition, entry_count);
  for (std::size_t k = 0; k < records.size(); ++k) {
    std::uint8_t* at = block.data() + kFirstRecordPosition + kRecordSize * k;
    put_u16le(at + kRecordFirstNumber, records[k].first_number);
    put_u16le(at + kRecordSecondNumber, records[k].second_number);
    put_u16le(at + kRecordTextOffset, records[k].text_offset);
  }
  for (std::size_t i = 0; i < texts.size(); ++i) {
    block[texts_at + i] = static_cast<std::uint8_t>(texts[i]);
  }
  return block;
}

BlockBytes make_block(const std::vector<Message>& messages) {
  if (messages.size() > kMaxEntriesPerBlock) {
    throw std::length_error("more than 84 messages in a block");
  }
  std::vector<RawRecord> records;
  std::string texts;
  const std::size_t start = texts_start(messages.size());
  // Each record points at its text's start and the next record's offset marks its end: texts "ab"
  // and "cde" get start and start+2, and the end record gets start+5.
  for (const Message& message : messages) {
    records.push_back({message.first_number, message.second_number,
                       static_cast<std::uint16_t>(start + texts.size())});
    texts += message.text;
  }
  if (texts.size() > text_room(messages.size())) {
    throw std::length_error("message texts do not fit in one block");
  }
  // The end record's offset closes the last text's range.
  records.push_back({0, 0, static_cast<std::uint16_t>(start + texts.size())});
  return make_raw_block(static_cast<std::uint16_t>(messages.size()), records,
                        texts, start);
}

std::vector<std::vector<Message>> pack_messages(
    const std::vector<Message>& messages) {
  std::vector<std::vector<Message>> blocks;
  std::vector<Message> current;
  std::size_t text_bytes = 0;
  // A text that cannot fit even alone is refused up front, so the split below never pushes an
  // empty group.
  for (const Message& message : messages) {
    if (message.text.size() > text_room(1)) {
      throw std::length_error("message text longer than a block holds");
    }
    // Room is measured with the incoming message's own record counted, since each record takes
    // space from the texts.
    const bool fits =
        current.size() < kMaxEntriesPerBlock &&
        text_bytes + message.text.size() <= text_room(current.size() + 1);
    if (!fits) {
      blocks.push_back(std::move(current));
      current.clear();
      text_bytes = 0;
    }
    current.push_back(message);
    text_bytes += message.text.size();
  }
  // No messages give no groups.
  if (!current.empty()) blocks.push_back(std::move(current));
  return blocks;
}

Bytes make_archive(std::uint16_t block_count,
                   const std::vector<BlockBytes>& blocks) {
  // Zero-filled up to where block_position places the first block for this count.
  Bytes archive(static_cast<std::size_t>(block_position(block_count, 0)), 0);
  // A recognisable header, so that nothing depends on it being zero.
  for (std::size_t i = 0; i < kIndexRegionPosition; ++i) {
    archive[i] = static_cast<std::uint8_t>('A' + i % 26);
  }
  put_u16le(archive.data() + kBlockCountPosition, block_count);
  // Index entry i holds i, one for each counted block, even when fewer blocks follow.
  for (std::size_t i = 0; i < block_count; ++i) {
    put_u16le(archive.data() + kIndexRegionPosition + kIndexBytesPerBlock * i,
              static_cast<std::uint16_t>(i));
  }
  // Blocks are appended as given, with no check against block_count, so damaged archives can be
  // built.
  for (const BlockBytes& block : blocks) {
    archive.insert(archive.end(), block.begin(), block.end());
  }
  return archive;
}

Bytes make_archive(const std::vector<BlockBytes>& blocks) {
  // The count is stored in 16 bits.
  if (blocks.size() > 0xFFFF) throw std::length_error("too many blocks");
  return make_archive(static_cast<std::uint16_t>(blocks.size()), blocks);
}

Bytes make_archive(const std::vector<Message>& messages) {
  std::vector<BlockBytes> blocks;
  for (const auto& block_messages : pack_messages(messages)) {
    blocks.push_back(make_block(block_messages));
  }
  return make_archive(blocks);
}

void write_file(const std::filesystem::path& path,
                std::span<const std::uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // Closing flushes, so a failed flush also shows in the stream state checked next.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace msbdump::testing
