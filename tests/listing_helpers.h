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
#include "support/memory_io.h"

namespace msbdump::testing {

using BlockLister = void (*)(const std::uint8_t*, OutputBuffer&);

inline std::string list_to_string(const BlockBytes& bytes,
                                  BlockLister lister = &list_block) {
  // The padding the listing may look into holds line feeds, so that a text
  // running past the block would show.
  std::vector<std::uint8_t> padded(kBlockSize + kListingReadPadding, '\n');
  std::copy(bytes.begin(), bytes.end(), padded.begin());
  StringSink sink;
  OutputBuffer out(sink);
  lister(padded.data(), out);
  out.flush();
  return sink.text;
}

// A listing line, by default with the line ending of this build.
inline std::string line(const std::string& text,
                        std::string_view newline = kNewline) {
  return text + std::string(newline);
}

// The listing of `messages`, written the slow and obvious way.
inline std::string reference_listing(const std::vector<Message>& messages,
                                     std::string_view newline = kNewline) {
  std::string listing;
  for (const Message& message : messages) {
    char numbers[32];
    (void)std::snprintf(numbers, sizeof numbers, "%05u, %05u, \"",
                        unsigned{message.first_number},
                        unsigned{message.second_number});
    listing += numbers;
    for (char c : message.text) {
      if (c == '\n') {
        listing += "\\n";
      } else {
        listing += c;
      }
    }
    listing += '"';
    listing += newline;
  }
  return listing;
}

// Messages that name their place in order, so that a lost, repeated or
// reordered one shows; `text_length` pads each text to that many bytes
// (498 fills a one-message block to its last byte).
inline std::vector<Message> numbered_messages(std::size_t count,
                                              std::size_t text_length = 0) {
  std::vector<Message> messages;
  for (std::size_t i = 0; i < count; ++i) {
    std::string text = "block " + std::to_string(i);
    if (text.size() < text_length) text.resize(text_length, '.');
    messages.push_back({static_cast<std::uint16_t>(i), 7, text});
  }
  return messages;
}

// One block per numbered message ...
inline std::vector<BlockBytes> numbered_blocks(std::size_t count,
                                               std::size_t text_length = 0) {
  std::vector<BlockBytes> blocks;
  for (const Message& message : numbered_messages(count, text_length)) {
    blocks.push_back(make_block({message}));
  }
  return blocks;
}

// ... and the listing of the first `count` of them.
inline std::string numbered_listing(std::size_t count,
                                    std::string_view newline = kNewline,
                                    std::size_t text_length = 0) {
  return reference_listing(numbered_messages(count, text_length), newline);
}

// `count` messages of 0 to 200 bytes, every byte value among them and a
// line feed in about one byte of twelve, numbered in order.
inline std::vector<Message> varied_messages(std::size_t count) {
  std::vector<Message> messages;
  std::uint32_t state = 12345;
  const auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return state >> 16;
  };
  for (std::size_t i = 0; i < count; ++i) {
    std::string text(next() % 201, '\0');
    for (char& c : text) {
      c = next() % 12 == 0 ? '\n' : static_cast<char>(next() % 256);
    }
    messages.push_back({static_cast<std::uint16_t>(i / 7),
                        static_cast<std::uint16_t>(i % 65536), text});
  }
  return messages;
}

}  // namespace msbdump::testing

#endif  // MSBDUMP_TESTS_LISTING_HELPERS_H_
