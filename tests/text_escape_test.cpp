#include "text_escape.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace msbdump {
namespace {

std::string reference_escape(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    if (c == '\n') {
      escaped += "\\n";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

// Runs one chunk type on `text` placed at `offset` inside a buffer whose
// other bytes are line feeds, so that reading or counting past the text
// shows in the result.
template <class Chunk>
std::string escape_with(const std::string& text, std::size_t offset = 0) {
  std::vector<std::uint8_t> source(offset + text.size() + kEscapeReadPadding,
                                   kLineFeed);
  std::copy(text.begin(), text.end(), source.begin() + static_cast<long>(offset));
  std::string out(escaped_size_bound(text.size()), '#');
  char* end = escape_text_with<Chunk>(out.data(), source.data() + offset,
                                      text.size());
  out.resize(static_cast<std::size_t>(end - out.data()));
  return out;
}

template <class Chunk>
class EscapeTextTest : public ::testing::Test {};

#ifdef MSBDUMP_HAVE_SSE2
using ChunkTypes = ::testing::Types<SwarChunk, Sse2Chunk>;
#else
using ChunkTypes = ::testing::Types<SwarChunk>;
#endif
TYPED_TEST_SUITE(EscapeTextTest, ChunkTypes);

TYPED_TEST(EscapeTextTest, OnlyLineFeedsChange) {
  const std::string cases[] = {
      "",
      "Hi\nyo",
      "\n",
      "\n\n\n",
      std::string("a\0b", 3),
      "quote \" backslash \\ tab \t",
      "crlf\r\nend",
      "\x1A\x7F\x80\xFF",
      "\xE3\x81\x93\xE3\x82\x93\n\x82\xB1\x82\xF1",  // UTF-8, Shift_JIS
      std::string(15, 'x') + "\n",                   // chunk edges
      std::string(16, 'x') + "\n",
      std::string(17, '\n'),
      std::string(8, 'y') + "\n" + std::string(7, 'z') + "\n",
  };
  for (const std::string& text : cases) {
    EXPECT_EQ(escape_with<TypeParam>(text), reference_escape(text))
        << "text of " << text.size() << " bytes";
  }
}

TYPED_TEST(EscapeTextTest, MatchesByteByByteCopyOnRandomTexts) {
  std::mt19937 random(20261212);
  for (int round = 0; round < 3000; ++round) {
    std::string text(random() % 600, '\0');
    const unsigned line_feed_share = random() % 4;  // none .. three in four
    for (char& c : text) {
      c = random() % 4 < line_feed_share ? '\n'
                                         : static_cast<char>(random() % 256);
    }
    const std::size_t offset = random() % 40;
    ASSERT_EQ(escape_with<TypeParam>(text, offset), reference_escape(text))
        << "round " << round;
  }
}

}  // namespace
}  // namespace msbdump
