#include "text_escape.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace msbdump {
namespace {

using EscapeFunction = char* (*)(char*, const std::uint8_t*, std::size_t);

// Every copier the build has, whether or not this processor picks it.
// (cppcheck does not see the uses through GetParam().)
struct Variant {
  const char* name;
  // cppcheck-suppress unusedStructMember
  EscapeFunction escape;
  // cppcheck-suppress unusedStructMember
  bool runs_here;
};

const Variant kVariants[] = {
    {"swar", &escape_text_with<SwarChunk>, true},
#ifdef MSBDUMP_HAVE_SSE2
    {"sse2", &escape_text_with<Sse2Chunk>, true},
#endif
#ifdef MSBDUMP_HAVE_AVX2_VARIANT
    {"avx2", &escape_text_avx2, cpu_has_avx2()},
#endif
};

void PrintTo(const Variant& variant, std::ostream* out) {
  *out << variant.name;
}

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

class EscapeTextTest : public ::testing::TestWithParam<Variant> {
 protected:
  void SetUp() override {
    if (!GetParam().runs_here) GTEST_SKIP() << "this processor lacks it";
  }

  // Runs the copier on `text` placed at `offset` inside a buffer whose other
  // bytes are line feeds, so that reading or counting past the text shows.
  static std::string escape(const std::string& text, std::size_t offset = 0) {
    std::vector<std::uint8_t> source(offset + text.size() + kEscapeReadPadding,
                                     kLineFeed);
    std::copy(text.begin(), text.end(),
              source.begin() + static_cast<long>(offset));
    std::string out(escaped_size_bound(text.size()), '#');
    char* end =
        GetParam().escape(out.data(), source.data() + offset, text.size());
    out.resize(static_cast<std::size_t>(end - out.data()));
    return out;
  }
};

TEST_P(EscapeTextTest, OnlyLineFeedsChange) {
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
      // Around the chunk widths: 8, 16 and 32 bytes, and pairs of them.
      std::string(7, 'x') + "\n",
      std::string(15, 'x') + "\n",
      std::string(16, 'x') + "\n",
      std::string(31, 'x') + "\n" + std::string(32, 'y'),
      std::string(63, 'x') + "\n",
      std::string(64, 'z'),
      std::string(65, '\n'),
      std::string(8, 'y') + "\n" + std::string(7, 'z') + "\n",
  };
  for (const std::string& text : cases) {
    EXPECT_EQ(escape(text), reference_escape(text))
        << "text of " << text.size() << " bytes";
  }
}

// Every length up to two AVX2 chunks and a little past them, with no line
// feed and with one at each position: the one- and two-chunk paths, the
// pair loop, the single chunk and the rest all start and end here.
TEST_P(EscapeTextTest, EveryLengthWithALineFeedAtEveryPosition) {
  for (std::size_t length = 0; length <= 2 * 64 + 1; ++length) {
    std::string text(length, 'a');
    for (std::size_t i = 0; i < length; ++i)
      text[i] = static_cast<char>('!' + i);
    ASSERT_EQ(escape(text), reference_escape(text)) << length << " bytes";
    for (std::size_t at = 0; at < length; ++at) {
      std::string with_line_feed = text;
      with_line_feed[at] = '\n';
      ASSERT_EQ(escape(with_line_feed, at % 7),
                reference_escape(with_line_feed))
          << length << " bytes, line feed at " << at;
    }
  }
}

TEST_P(EscapeTextTest, MatchesByteByByteCopyOnRandomTexts) {
  std::mt19937 random(20261212);
  for (int round = 0; round < 3000; ++round) {
    std::string text(random() % 600, '\0');
    const unsigned line_feed_share = random() % 4;  // none .. three in four
    for (char& c : text) {
      c = random() % 4 < line_feed_share ? '\n'
                                         : static_cast<char>(random() % 256);
    }
    const std::size_t offset = random() % 40;
    ASSERT_EQ(escape(text, offset), reference_escape(text))
        << "round " << round;
  }
}

INSTANTIATE_TEST_SUITE_P(Copiers, EscapeTextTest,
                         ::testing::ValuesIn(kVariants),
                         [](const ::testing::TestParamInfo<Variant>& variant) {
                           return variant.param.name;
                         });

}  // namespace
}  // namespace msbdump
