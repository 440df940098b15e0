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
#include "output_buffer.h"
#include "text_escape.h"

namespace msbdump {
inline namespace MSBDUMP_ISA {

static_assert(kEscapeReadPadding <= kListingReadPadding);

inline constexpr std::string_view kLineStart = "00000, 00000, \"";
inline constexpr std::size_t kFirstNumberAt = 0;
inline constexpr std::size_t kSecondNumberAt = 7;
// The closing quote and the line ending, stored as one piece.
inline constexpr std::array<char, 1 + kNewline.size()> kLineEnd = [] {
  std::array<char, 1 + kNewline.size()> end{'"'};
  std::copy(kNewline.begin(), kNewline.end(), end.begin() + 1);
  return end;
}();
// The most one block can produce: every entry the whole block, every byte
// a line feed.
inline constexpr std::size_t kMaxBlockListing =
    kMaxEntriesPerBlock *
    (kLineStart.size() + kLineEnd.size() + escaped_size_bound(kBlockSize));
static_assert(kMaxBlockListing <= OutputBuffer::kCapacity);

using FourDigits = std::array<char, 4>;

// "0000" to "9999": a number below 65536 is its leading digit and one of
// these. (A table of all five digits would save a few instructions per
// line, but its 320 KiB cost more to bring into memory than they save.)
inline constexpr std::array<FourDigits, 10000> kFourDigits = [] {
  std::array<FourDigits, 10000> table{};
  for (std::size_t n = 0; n < table.size(); ++n) {
    table[n] = {static_cast<char>('0' + n / 1000),
                static_cast<char>('0' + n / 100 % 10),
                static_cast<char>('0' + n / 10 % 10),
                static_cast<char>('0' + n % 10)};
  }
  return table;
}();

MSBDUMP_ALWAYS_INLINE void write_five_digits(char* out, std::uint16_t number) {
  out[0] = static_cast<char>('0' + number / 10000);
  std::memcpy(out + 1, kFourDigits[number % 10000].data(), 4);
}

template <class Chunk>
void list_block_with(const std::uint8_t* block, OutputBuffer& out) {
  const std::size_t entries =
      std::min<std::size_t>(entry_count(block), kMaxEntriesPerBlock);
  // Room for the whole block at once, so that no line checks for it.
  char* line = out.reserve(kMaxBlockListing);
  // Each text ends where the next record's begins: that offset is read once
  // and serves both.
  std::size_t text_begin = text_offset(block, 0);
  for (std::size_t k = 0; k < entries; ++k) {
    const Record entry = read_record(block, k);
    const std::size_t next_begin = text_offset(block, k + 1);
    const std::size_t text_end = std::min(next_begin, kBlockSize);

    std::memcpy(line, kLineStart.data(), kLineStart.size());
    write_five_digits(line + kFirstNumberAt, entry.first_number);
    write_five_digits(line + kSecondNumberAt, entry.second_number);
    char* end = line + kLineStart.size();
    if (text_begin < text_end) {
      end = escape_text_with<Chunk>(end, block + text_begin,
                                    text_end - text_begin);
    }
    std::memcpy(end, kLineEnd.data(), kLineEnd.size());
    line = end + kLineEnd.size();
    text_begin = next_begin;
  }
  out.commit(line);
}

}  // namespace MSBDUMP_ISA
}  // namespace msbdump

#endif  // MSBDUMP_BLOCK_LISTING_LINES_H_
