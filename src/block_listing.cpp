#include "block_listing.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "archive_format.h"

namespace msbdump {
namespace {

constexpr std::string_view kLineStart = "00000, 00000, \"";
constexpr std::size_t kFirstNumberAt = 0;
constexpr std::size_t kSecondNumberAt = 7;
constexpr char kQuote = '"';
// Everything in a line but its text: the start, the closing quote and the
// line ending.
constexpr std::size_t kLineFrame = kLineStart.size() + 1 + kNewline.size();
// The most one block can produce: every entry the whole block, every byte
// a line feed.
constexpr std::size_t kMaxBlockListing =
    kMaxEntriesPerBlock * (kLineFrame + escaped_size_bound(kBlockSize));
static_assert(kMaxBlockListing <= OutputBuffer::kCapacity);

using FourDigits = std::array<char, 4>;

constexpr std::array<FourDigits, 10000> make_four_digit_table() {
  std::array<FourDigits, 10000> table{};
  for (std::size_t n = 0; n < table.size(); ++n) {
    table[n] = {static_cast<char>('0' + n / 1000),
                static_cast<char>('0' + n / 100 % 10),
                static_cast<char>('0' + n / 10 % 10),
                static_cast<char>('0' + n % 10)};
  }
  return table;
}

// "0000" to "9999": a number below 65536 is its leading digit and one of
// these. (A table of all five digits would save a few instructions per
// line, but its half megabyte costs more to bring into memory than it saves.)
constexpr std::array<FourDigits, 10000> kFourDigits = make_four_digit_table();

void write_five_digits(char* out, std::uint16_t number) {
  out[0] = static_cast<char>('0' + number / 10000);
  std::memcpy(out + 1, kFourDigits[number % 10000].data(), 4);
}

}  // namespace

void list_block(const std::uint8_t* block, OutputBuffer& out) {
  const std::size_t entries =
      std::min<std::size_t>(entry_count(block), kMaxEntriesPerBlock);
  // Room for the whole block at once, so that no line checks for it.
  char* line = out.reserve(kMaxBlockListing);
  for (std::size_t k = 0; k < entries; ++k) {
    const Record entry = read_record(block, k);
    const std::size_t text_begin = entry.text_offset;
    const std::size_t text_end =
        std::min<std::size_t>(text_offset(block, k + 1), kBlockSize);

    std::memcpy(line, kLineStart.data(), kLineStart.size());
    write_five_digits(line + kFirstNumberAt, entry.first_number);
    write_five_digits(line + kSecondNumberAt, entry.second_number);
    char* end = line + kLineStart.size();
    if (text_begin < text_end) {
      end = escape_text(end, block + text_begin, text_end - text_begin);
    }
    *end++ = kQuote;
    std::memcpy(end, kNewline.data(), kNewline.size());
    line = end + kNewline.size();
  }
  out.commit(line);
}

}  // namespace msbdump
