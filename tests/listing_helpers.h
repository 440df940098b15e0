// Small helpers shared by the unit tests: run the listing into a string.

#ifndef MSBDUMP_TESTS_LISTING_HELPERS_H_
#define MSBDUMP_TESTS_LISTING_HELPERS_H_

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "archive_format.h"
#include "block_listing.h"
#include "output_buffer.h"
#include "support/archive_writer.h"

namespace msbdump::testing {

inline std::string list_to_string(const BlockBytes& bytes) {
  // The padding the listing may look into holds line feeds, so that a text
  // running past the block would show.
  std::vector<std::uint8_t> padded(kBlockSize + kListingReadPadding, '\n');
  std::copy(bytes.begin(), bytes.end(), padded.begin());
  StringSink sink;
  OutputBuffer out(sink);
  list_block(padded.data(), out);
  out.flush();
  return sink.text;
}

// A listing line, by default with the line ending of this build.
inline std::string line(const std::string& text,
                        std::string_view newline = kNewline) {
  return text + std::string(newline);
}

// Blocks whose single message names its block, so that order shows ...
inline std::vector<BlockBytes> numbered_blocks(std::size_t count) {
  std::vector<BlockBytes> blocks;
  for (std::size_t i = 0; i < count; ++i) {
    blocks.push_back(make_block(
        {{static_cast<std::uint16_t>(i), 7, "block " + std::to_string(i)}}));
  }
  return blocks;
}

// ... and the listing of the first `count` of them.
inline std::string numbered_listing(std::size_t count,
                                    std::string_view newline = kNewline) {
  std::string listing;
  for (std::size_t i = 0; i < count; ++i) {
    char numbers[32];
    (void)std::snprintf(numbers, sizeof numbers, "%05zu, 00007", i);
    listing +=
        line(numbers + (", \"block " + std::to_string(i) + "\""), newline);
  }
  return listing;
}

}  // namespace msbdump::testing

#endif  // MSBDUMP_TESTS_LISTING_HELPERS_H_
