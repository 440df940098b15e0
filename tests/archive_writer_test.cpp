// The archive writer the tests and benchmarks build on must refuse blocks
// that are not what they say, so that no test or benchmark measures
// another shape than it describes.

#include "support/archive_writer.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace msbdump::testing {
namespace {

TEST(ArchiveWriter, RefusesTextsOverTheRecordsOrPastTheBlock) {
  const std::vector<RawRecord> two_records(2, {1, 2, 20});
  // Records end at 2 + 6 * 2 = 14.
  EXPECT_THROW(make_raw_block(1, two_records, "x", 13), std::invalid_argument);
  EXPECT_NO_THROW(make_raw_block(1, two_records, "x", 14));
  EXPECT_THROW(make_raw_block(1, two_records, "xy", 511), std::length_error);
  EXPECT_NO_THROW(make_raw_block(1, two_records, "x", 511));
  EXPECT_THROW(make_raw_block(0, std::vector<RawRecord>(86)),
               std::length_error);
  EXPECT_THROW(make_block({{1, 2, std::string(499, 'x')}}), std::length_error);
  EXPECT_NO_THROW(make_block({{1, 2, std::string(498, 'x')}}));
}

}  // namespace
}  // namespace msbdump::testing
