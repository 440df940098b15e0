#include "archive_walk.h"

#include <gtest/gtest.h>

#include "listing_helpers.h"

namespace msbdump::testing {
namespace {

struct WalkOutcome {
  WalkResult result;
  std::string listing;
};

WalkOutcome walk(const Bytes& archive) {
  MemorySource source(archive);
  StringSink sink;
  OutputBuffer out(sink);
  const WalkResult result = list_archive(source, out);
  out.flush();
  return {result, sink.text};
}

Bytes first_bytes(const Bytes& archive, std::size_t size) {
  return Bytes(archive.begin(), archive.begin() + static_cast<long>(size));
}

TEST(ListArchive, ListsEveryBlockInFileOrder) {
  for (std::size_t count : {1u, 2u, 255u, 256u, 257u, 600u}) {
    const WalkOutcome outcome = walk(make_archive(numbered_blocks(count)));
    EXPECT_EQ(outcome.result, WalkResult::kListed) << count;
    EXPECT_EQ(outcome.listing, numbered_listing(count)) << count;
  }
}

TEST(ListArchive, BytesAfterTheLastBlockAreIgnored) {
  Bytes archive = make_archive(numbered_blocks(2));
  archive.insert(archive.end(), 700, 0xAB);
  const WalkOutcome outcome = walk(archive);
  EXPECT_EQ(outcome.result, WalkResult::kListed);
  EXPECT_EQ(outcome.listing, numbered_listing(2));
}

TEST(ListArchive, StopsAtTheFirstShortRead) {
  const Bytes three = make_archive(numbered_blocks(3));  // blocks at 1536
  const struct {
    std::size_t size;
    WalkResult result;
    std::size_t blocks_listed;
  } cases[] = {
      {0, WalkResult::kHeaderShort, 0},   {69, WalkResult::kHeaderShort, 0},
      {70, WalkResult::kIndexShort, 0},   {1024, WalkResult::kIndexShort, 0},
      {1535, WalkResult::kIndexShort, 0}, {1536, WalkResult::kBlockShort, 0},
      {2047, WalkResult::kBlockShort, 0}, {2048, WalkResult::kBlockShort, 1},
      {2559, WalkResult::kBlockShort, 1}, {2560, WalkResult::kBlockShort, 2},
      {3071, WalkResult::kBlockShort, 2}, {3072, WalkResult::kListed, 3},
  };
  for (const auto& c : cases) {
    const WalkOutcome outcome = walk(first_bytes(three, c.size));
    EXPECT_EQ(outcome.result, c.result) << c.size << " bytes";
    EXPECT_EQ(outcome.listing, numbered_listing(c.blocks_listed))
        << c.size << " bytes";
  }
}

TEST(ListArchive, NoBlocksIsAnEmptyIndexRegionAndFails) {
  const WalkOutcome outcome = walk(make_archive(0, {}));
  EXPECT_EQ(outcome.result, WalkResult::kNoBlocks);
  EXPECT_EQ(outcome.listing, "");
}

class UnpositionableSource final : public ArchiveSource {
 public:
  explicit UnpositionableSource(std::uint64_t refused) : refused_(refused) {}
  bool seek(std::uint64_t position) override {
    if (position == refused_) return false;
    return inner_.seek(position);
  }
  std::size_t read(std::span<std::uint8_t> into) override {
    return inner_.read(into);
  }

 private:
  Bytes archive_ = make_archive(numbered_blocks(1));
  MemorySource inner_{archive_};
  std::uint64_t refused_;
};

TEST(ListArchive, RefusedPositionsAreReportedApart) {
  StringSink sink;
  OutputBuffer out(sink);
  UnpositionableSource no_header(68);
  EXPECT_EQ(list_archive(no_header, out), WalkResult::kHeaderUnpositioned);
  UnpositionableSource no_index(1024);
  EXPECT_EQ(list_archive(no_index, out), WalkResult::kIndexUnpositioned);
  out.flush();
  EXPECT_EQ(sink.text, "");
}

class FailingSink final : public OutputSink {
 public:
  bool write(const char*, std::size_t) override {
    ++writes;
    return false;
  }
  int writes = 0;
};

TEST(ListArchive, StopsWhenTheListingCannotBeWritten) {
  // Enough blocks to fill the output buffer many times over.
  std::vector<BlockBytes> blocks(
      2000, make_block(std::vector<Message>(50, Message{1, 2, "abcd"})));
  const Bytes archive = make_archive(blocks);
  MemorySource source(archive);
  FailingSink sink;
  OutputBuffer out(sink);
  EXPECT_EQ(list_archive(source, out), WalkResult::kOutputFailed);
  EXPECT_EQ(sink.writes, 1);
  EXPECT_FALSE(out.flush());
  EXPECT_EQ(sink.writes, 1);
}

}  // namespace
}  // namespace msbdump::testing
