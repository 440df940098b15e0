// Any 512 bytes as a block: the listing must stay inside the block and write
// exactly one well-formed line per entry (at most 84), each text being the
// entry's clamped range with line feeds escaped.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "archive_format.h"
#include "block_listing.h"
#include "output_buffer.h"
#include "support/memory_io.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

std::string five_digits(unsigned number) {
  std::string digits(5, '0');
  for (std::size_t i = 5; i-- > 0; number /= 10) {
    digits[i] = static_cast<char>('0' + number % 10);
  }
  return digits;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  using namespace msbdump;
  // Only the block's own bytes come from the input; the padding stays zero.
  std::uint8_t block[kBlockSize + kListingReadPadding] = {};
  std::memcpy(block, data, size < kBlockSize ? size : kBlockSize);

  // One output buffer for the whole run: building a fresh one per input
  // would cost more than the listing.
  static StringSink sink;
  static OutputBuffer out(sink);
  sink.text.clear();
  list_block(block, out);
  check(out.flush());

  // The same listing, the slow and obvious way.
  std::string expected;
  const std::size_t entries = entry_count(block) < kMaxEntriesPerBlock
                                  ? entry_count(block)
                                  : kMaxEntriesPerBlock;
  for (std::size_t k = 0; k < entries; ++k) {
    const Record entry = read_record(block, k);
    expected += five_digits(entry.first_number) + ", " +
                five_digits(entry.second_number) + ", \"";
    std::size_t end = text_offset(block, k + 1);
    if (end > kBlockSize) end = kBlockSize;
    for (std::size_t at = entry.text_offset; at < end; ++at) {
      if (block[at] == '\n') {
        expected += "\\n";
      } else {
        expected += static_cast<char>(block[at]);
      }
    }
    expected += "\"";
    expected += kNewline;
  }
  check(sink.text == expected);
  return 0;
}
