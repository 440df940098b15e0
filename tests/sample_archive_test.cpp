#include "support/sample_archive.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace msbdump::testing {
namespace {

TEST(SampleArchive, CommittedFileIsWhatTheWriterMakes) {
  std::ifstream in(MSBDUMP_SAMPLE_ARCHIVE, std::ios::binary);
  ASSERT_TRUE(in) << MSBDUMP_SAMPLE_ARCHIVE;
  const Bytes committed{std::istreambuf_iterator<char>(in),
                        std::istreambuf_iterator<char>()};
  EXPECT_EQ(committed, make_archive(sample_messages()))
      << "regenerate it with msbdump_make_sample";
  // Two blocks, so that the sample shows the walk from block to block.
  EXPECT_EQ(committed.size(), 1024u + 512 + 2 * 512);
}

}  // namespace
}  // namespace msbdump::testing
