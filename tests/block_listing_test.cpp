/*
 * Runs one suite of listing tests against every block lister the build has: the baseline one, the
 * AVX2 one where it is built, and the one chosen at run time. Any lister this processor cannot run
 * is skipped. Each test builds a block with the archive writer and compares the lister's output
 * with expected lines. Each line holds two five-digit numbers and the quoted text. The cases cover
 * line-feed escaping, record order, empty blocks, and text ranges taken from a record's offset and
 * its successor's, including reversed, overlapping and out-of-block offsets.
 */
#include "block_listing.h"

#include <gtest/gtest.h>

#include <ostream>

#include "listing_helpers.h"
#include "text_escape.h"

namespace msbdump::testing {
namespace {

// Every block lister the build has, whether or not this processor picks it.
// (cppcheck does not see the uses through GetParam().)
struct Lister {
  const char* name;
  // cppcheck-suppress unusedStructMember
  BlockLister list;
  // cppcheck-suppress unusedStructMember
  bool runs_here;
};

// The AVX2 entry is always listed when built; cpu_has_avx2() only decides whether its tests run or
// are skipped.
const Lister kListers[] = {
    {"baseline", &list_block_baseline, true},
#ifdef MSBDUMP_HAVE_AVX2_VARIANT
    {"avx2", &list_block_avx2, cpu_has_avx2()},
#endif
    {"chosen", &list_block, true},
};

// Lets gtest print a parameter by its name.
void PrintTo(const Lister& lister, std::ostream* out) { *out << lister.name; }

class ListBlock : public ::testing::TestWithParam<Lister> {
 protected:
  void SetUp() override {
    // Calling the AVX2 lister on a processor without AVX2 could crash, so the test is skipped
    // instead of run.
    if (!GetParam().runs_here) GTEST_SKIP() << "this processor lacks it";
  }
  static std::string listing(const BlockBytes& block) {
    return list_to_string(block, GetParam().list);
  }
};

TEST_P(ListBlock, WorkedExample) {
  const auto block = make_block({{12, 3, "Hi\nyo"}});
  // Entry 12, 3 with text "Hi", line feed, "yo" lists as 00012, 00003 and the text with the line
  // feed written as backslash and n.
  EXPECT_EQ(listing(block), line("00012, 00003, \"Hi\\nyo\""));
}

TEST_P(ListBlock, EntriesInRecordOrderWithEveryNumberInFiveDigits) {
  const auto block = make_block(
      {{0, 0, "a"}, {65535, 0, "b"}, {9, 10000, "c"}, {99, 12345, ""}});
  EXPECT_EQ(listing(block),
            line("00000, 00000, \"a\"") + line("65535, 00000, \"b\"") +
                line("00009, 10000, \"c\"") + line("00099, 12345, \"\""));
}

// Only 0x0A is rewritten. Carriage returns, NULs, quotes, backslashes and bytes above 0x7F pass as
// they are, so a backslash followed by n in the text looks the same as an escaped line feed.
TEST_P(ListBlock, TextBytesPassThroughExceptLineFeed) {
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"\r\n", "\r\\n"},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
      {"say \"hi\"", "say \"hi\""},
      {"C:\\dir\\n", "C:\\dir\\n"},
      {"\t\x1A\x7F", "\t\x1A\x7F"},
      {"\x80\x9F\xA0\xFE\xFF", "\x80\x9F\xA0\xFE\xFF"},
      {"\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD",
       "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD"},
      {std::string("H\0i\0\n\0", 6),
       std::string("H\0i\0\\n\0", 7)},  // UTF-16LE: NULs pass, 0x0A does not
      {"\x0A\x4E", "\\n\x4E"},          // even inside a code unit (U+4E0A)
  };
  for (const auto& c : cases) {
    EXPECT_EQ(listing(make_block({{1, 2, c.text}})),
              line("00001, 00002, \"" + c.shown + "\""))
        << c.shown;
  }
}

TEST_P(ListBlock, EmptyBlockWritesNothing) {
  EXPECT_EQ(listing(make_block({})), "");
  // The end record of an empty block is never needed.
  EXPECT_EQ(listing(make_raw_block(0, {{1, 1, 0xFFFF}})), "");
}

// A block of raw records (the last one the end record) over `texts` placed
// at `texts_at`, and the listing it must give.
struct RecordCase {
  const char* name;
  std::vector<RawRecord> records;
  std::string expected;
};

void expect_listings(BlockLister lister, const std::vector<RecordCase>& cases,
                     const std::string& texts, std::size_t texts_at) {
  for (const RecordCase& c : cases) {
    // The last record only ends the previous entry's text, so the count is one less than the
    // records given; cases need at least one record.
    const auto count = static_cast<std::uint16_t>(c.records.size() - 1);
    EXPECT_EQ(list_to_string(make_raw_block(count, c.records, texts, texts_at),
                             lister),
              c.expected)
        << c.name;
  }
}

// A text runs from its record's offset to the next record's. An end not past the start gives an
// empty text. Example: offsets 100 and 102 over "abcdef" placed at 100 give "ab".
TEST_P(ListBlock, RangesComeFromEachRecordAndItsSuccessor) {
  expect_listings(
      GetParam().list,
      {
          {"equal offsets give an empty text",
           {{1, 2, 100}, {0, 0, 100}},
           line("00001, 00002, \"\"")},
          {"a reversed range gives an empty text",
           {{1, 2, 104}, {0, 0, 100}},
           line("00001, 00002, \"\"")},
          {"overlapping ranges each list the shared bytes",
           {{1, 1, 100}, {2, 2, 102}, {0, 0, 104}},
           line("00001, 00001, \"ab\"") + line("00002, 00002, \"cd\"")},
          {"a repeated range is listed twice",
           {{1, 1, 100}, {2, 2, 103}, {0, 0, 100}},
           line("00001, 00001, \"abc\"") + line("00002, 00002, \"\"")},
      },
      "abcdef", 100);
}

// Offsets count from the block's first byte, so offset 0 takes in the count and the records, and
// 512 is the block's end.
TEST_P(ListBlock, TextMayCoverTheRecordsAndRunToTheEnd) {
  auto block = make_raw_block(1, {{7, 8, 0}, {0, 0, 512}});
  block[511] = 'Z';
  // Every byte of the block, 0x0A (none here) aside.
  std::string expected_text(block.begin(), block.end());
  EXPECT_EQ(listing(block), line("00007, 00008, \"" + expected_text + "\""));
}

TEST_P(ListBlock, HostileCountsAndOffsetsStayInsideTheBlock) {
  // 0xFFFF entries: only 84 records fit, and the last entry ends at the
  // offset of record 84, which is the block's last two bytes.
  std::vector<RawRecord> full(kMaxEntriesPerBlock + 1, {5, 6, 510});
  full.back().text_offset = 512;  // stored at 510 as 00 02
  std::string expected;
  // All but the last entry start and end at 510, so they list empty.
  for (std::size_t k = 0; k + 1 < kMaxEntriesPerBlock; ++k) {
    expected += line("00005, 00006, \"\"");
  }
  expected += line("00005, 00006, \"" + std::string("\x00\x02", 2) + "\"");
  EXPECT_EQ(listing(make_raw_block(0xFFFF, full)), expected);
  // A count of 85 lists the same as 0xFFFF: a count past what fits in the block is cut to the
  // records that fit.
  EXPECT_EQ(listing(make_raw_block(85, full)), expected);

  // Offsets are cut at 512. An end past the block stops there, and a start at or past 512 gives an
  // empty text whatever the end.
  expect_listings(GetParam().list,
                  {
                      {"an end offset past the block is cut at 512",
                       {{1, 1, 508}, {0, 0, 0xFFFF}},
                       line("00001, 00001, \"wxyz\"")},
                      {"a start offset past the block gives an empty text",
                       {{1, 1, 0xFFFF}, {0, 0, 0xFFFF}},
                       line("00001, 00001, \"\"")},
                      {"a start of 512 gives an empty text",
                       {{1, 1, 512}, {0, 0, 600}},
                       line("00001, 00001, \"\"")},
                      {"a start past the block before a larger end gives an "
                       "empty text",
                       {{1, 1, 600}, {0, 0, 700}},
                       line("00001, 00001, \"\"")},
                      {"a start past the block before an end of 0xFFFF gives "
                       "an empty text",
                       {{1, 1, 513}, {0, 0, 0xFFFF}},
                       line("00001, 00001, \"\"")},
                  },
                  "wxyz", 508);
}

// Names each instance after its lister, so a failure shows which lister failed.
INSTANTIATE_TEST_SUITE_P(Listers, ListBlock, ::testing::ValuesIn(kListers),
                         [](const ::testing::TestParamInfo<Lister>& lister) {
                           return lister.param.name;
                         });

}  // namespace
}  // namespace msbdump::testing
