// The block listing's loop, compiled once per text copier (see the
// namespace note in text_escape.h): block_listing.cpp instantiates it for
// the baseline copier, block_listing_avx2.cpp for AVX2.

#ifndef MSBDUMP_BLOCK_LISTING_LINES_H_
#define MSBDUMP_BLOCK_LISTING_LINES_H_

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "archive_format.h"
#include "block_listing.h"
#include "five_digits.h"
#include "output_buffer.h"
#include "text_escape.h"

namespace msbdump {
inline namespace MSBDUMP_ISA {

static_assert(kEscapeReadPadding <= kListingReadPadding);

// The start of every line, stored whole (with the byte after it, the
// string's NUL, which the text or the line's end overwrites) before the
// digits go over its zeros.
inline constexpr std::string_view kLineStart = "00000, 00000, \"";
inline constexpr std::size_t kLineStartStore = kLineStart.size() + 1;
inline constexpr std::size_t kFirstNumberAt = 0;
inline constexpr std::size_t kSecondNumberAt = 7;
// The closing quote and the line ending, stored as one four-byte piece.
inline constexpr std::size_t kLineEndSize = 1 + kNewline.size();
constexpr std::array<char, 4> make_line_end() {
  std::array<char, 4> end{'"'};
  std::copy(kNewline.begin(), kNewline.end(), end.begin() + 1);
  return end;
}
inline constexpr std::array<char, 4> kLineEnd = make_line_end();
// The most one block can produce: every entry the whole block, every byte
// a line feed. The per-line slack of escaped_size_bound() covers the bytes
// stored past a line's start and end.
inline constexpr std::size_t kMaxBlockListing =
    kMaxEntriesPerBlock *
    (kLineStart.size() + kLineEndSize + escaped_size_bound(kBlockSize));
static_assert(kMaxBlockListing <= OutputBuffer::kCapacity);

// Lists one block with `Copier::copy(out, text, length)`, which has
// escape_text_with()'s contract, for the texts.
//
// The loop is the cost of every line, so it does as little as it can: each
// record's fields are loaded once (a text ends where the next record's
// begins, and that offset serves both), the line's frame goes out in two
// whole stores with the digits over it, and room for the whole block is
// reserved once.
template <class Copier>
void list_block_with(const std::uint8_t* block, OutputBuffer& out) {
  const std::size_t entries =
      std::min<std::size_t>(entry_count(block), kMaxEntriesPerBlock);
  char* line = out.reserve(kMaxBlockListing);
  const std::uint8_t* record = block + kFirstRecordPosition;
  const std::uint8_t* const records_end = record + entries * kRecordSize;
  std::size_t text_begin = read_u16le(record + kRecordTextOffset);
  for (; record != records_end; record += kRecordSize) {
    const std::size_t next_begin =
        read_u16le(record + kRecordSize + kRecordTextOffset);

    std::memcpy(line, kLineStart.data(), kLineStartStore);
    write_five_digits(line + kFirstNumberAt,
                      read_u16le(record + kRecordFirstNumber));
    write_five_digits(line + kSecondNumberAt,
                      read_u16le(record + kRecordSecondNumber));
    char* end = line + kLineStart.size();
    // Most texts in a dense block are empty: that costs one comparison.
    if (text_begin < next_begin) {
      const std::size_t text_end = std::min(next_begin, kBlockSize);
      if (text_begin < text_end) {
        end = Copier::copy(end, block + text_begin, text_end - text_begin);
      }
    }
    std::memcpy(end, kLineEnd.data(), kLineEnd.size());
    line = end + kLineEndSize;
    text_begin = next_begin;
  }
  out.commit(line);
}

}  // namespace MSBDUMP_ISA
}  // namespace msbdump

#endif  // MSBDUMP_BLOCK_LISTING_LINES_H_
