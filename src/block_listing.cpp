#include "block_listing.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "archive_format.h"

namespace msbdump {
namespace {

// A line starts "AAAAA, BBBBB, \"": each number with the two characters and
// the one byte that follow it.
constexpr std::size_t kNumberField = 8;  // "DDDDD, " and one more byte
constexpr std::size_t kSecondNumberAt = 7;
constexpr std::size_t kLineStart = 15;
constexpr char kQuote = '"';
// Everything in a line but its text: the start, the closing quote and the
// line ending.
constexpr std::size_t kLineFrame = kLineStart + 1 + kNewline.size();
// The most one block can produce: every entry the whole block, every byte
// a line feed.
constexpr std::size_t kMaxBlockListing =
    kMaxEntriesPerBlock * (kLineFrame + escaped_size_bound(kBlockSize));
static_assert(kMaxBlockListing <= OutputBuffer::kCapacity);
static_assert(kSecondNumberAt + kNumberField == kLineStart);

// "DDDDD, \"" for every number from 0 to 65535, so that the start of a line
// is two loads and two overlapping stores: the second number's field
// overwrites the last byte of the first's, and its own last byte is the
// opening quote. The table (512 KiB) is filled when the first block is
// listed, rather than compiled in, so that the memory in use does not depend
// on which numbers an archive holds.
using NumberField = std::array<char, kNumberField>;

const std::array<NumberField, 65536>& number_fields() {
  static const auto* const table = [] {
    auto* fields = new std::array<NumberField, 65536>;
    NumberField field = {'0', '0', '0', '0', '0', ',', ' ', kQuote};
    for (NumberField& entry : *fields) {
      entry = field;
      // Count up, carrying from the last digit.
      for (std::size_t digit = 5; digit-- > 0 && ++field[digit] > '9';) {
        field[digit] = '0';
      }
    }
    return fields;
  }();
  return *table;
}

}  // namespace

void list_block(const std::uint8_t* block, OutputBuffer& out) {
  const std::size_t entries =
      std::min<std::size_t>(entry_count(block), kMaxEntriesPerBlock);
  const auto& fields = number_fields();
  // Room for the whole block at once, so that no line checks for it.
  char* line = out.reserve(kMaxBlockListing);
  for (std::size_t k = 0; k < entries; ++k) {
    const Record entry = read_record(block, k);
    const std::size_t text_begin = entry.text_offset;
    const std::size_t text_end =
        std::min<std::size_t>(text_offset(block, k + 1), kBlockSize);

    std::memcpy(line, fields[entry.first_number].data(), kNumberField);
    std::memcpy(line + kSecondNumberAt, fields[entry.second_number].data(),
                kNumberField);
    char* end = line + kLineStart;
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
