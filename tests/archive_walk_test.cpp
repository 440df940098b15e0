#include "archive_walk.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "listing_helpers.h"

namespace msbdump::testing {
namespace {

struct WalkOutcome {
  WalkResult result;
  std::string listing;
};

WalkOutcome walk(const Bytes& archive,
                 std::size_t blocks_per_batch = kDefaultBlocksPerBatch) {
  MemorySource source(archive);
  StringSink sink;
  OutputBuffer out(sink);
  const WalkResult result = list_archive(source, out, blocks_per_batch);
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

// Blocks whose one text runs to the block's last byte, cut at and around
// batch boundaries: every complete block is listed, byte for byte, and the
// cut is reported. The walk's buffer must have room past the last block of
// a full batch for the copier to look at; without it, the sanitized build
// sees the read past the buffer here.
TEST(ListArchive, BatchBoundariesWithTextsToTheLastByte) {
  constexpr std::size_t kFullText = 498;  // one message, to byte 512
  constexpr std::size_t kBlocks = 300;
  const Bytes whole = make_archive(numbered_blocks(kBlocks, kFullText));
  const std::size_t first_block = block_position(kBlocks, 0);
  for (std::size_t batch :
       {kDefaultBlocksPerBatch, std::size_t{1}, std::size_t{3}}) {
    for (std::size_t complete : {0u, 1u, 2u, 3u, 127u, 128u, 129u, 199u, 255u,
                                 256u, 257u, 299u, 300u}) {
      for (std::size_t extra : {0u, 1u, 511u}) {
        if (complete == kBlocks && extra > 0) continue;
        const WalkOutcome outcome = walk(
            first_bytes(whole, first_block + complete * kBlockSize + extra),
            batch);
        const auto at = ::testing::Message()
                        << "batch " << batch << ", cut after " << complete
                        << " blocks and " << extra << " bytes";
        EXPECT_EQ(outcome.result, complete == kBlocks ? WalkResult::kListed
                                                      : WalkResult::kBlockShort)
            << at;
        ASSERT_EQ(outcome.listing,
                  numbered_listing(complete, kNewline, kFullText))
            << at;
      }
    }
  }
}

// The index region is read through the walk's buffer, a batch at a time:
// the largest one (65535 blocks, 128 KiB) takes two pieces at the default
// batch size, and a small batch takes many for a small archive.
TEST(ListArchive, IndexRegionInPieces) {
  const struct {
    std::uint16_t block_count;
    std::size_t batch;
  } cases[] = {{65535, kDefaultBlocksPerBatch},
               {32769, kDefaultBlocksPerBatch},
               {300, 1},
               {1000, 2}};
  for (const auto& c : cases) {
    const Bytes index_only = make_archive(c.block_count, {});
    const auto at = ::testing::Message()
                    << c.block_count << " blocks, batch " << c.batch;
    // Whole, the index region is read and the first block is missing ...
    EXPECT_EQ(walk(index_only, c.batch).result, WalkResult::kBlockShort) << at;
    // ... and one byte short, the region itself is.
    EXPECT_EQ(
        walk(first_bytes(index_only, index_only.size() - 1), c.batch).result,
        WalkResult::kIndexShort)
        << at;
  }
}

// Reads stop at the last block's last byte: the walk asks for nothing after
// it, whatever follows in the file.
TEST(ListArchive, ReadsNothingAfterTheLastBlock) {
  class RecordingSource final : public ArchiveSource {
   public:
    explicit RecordingSource(const Bytes& bytes) : inner_(bytes) {}
    bool seek(std::uint64_t position) override {
      position_ = position;
      return inner_.seek(position);
    }
    std::size_t read(std::span<std::uint8_t> into) override {
      furthest_asked = std::max(furthest_asked, position_ + into.size());
      const std::size_t arrived = inner_.read(into);
      position_ += arrived;
      return arrived;
    }
    std::uint64_t furthest_asked = 0;

   private:
    MemorySource inner_;
    std::uint64_t position_ = 0;
  };
  for (std::size_t count : {1u, 128u, 129u, 300u}) {
    Bytes archive = make_archive(numbered_blocks(count));
    const std::size_t end_of_blocks = archive.size();
    archive.insert(archive.end(), 5000, 0xEE);
    RecordingSource source(archive);
    StringSink sink;
    OutputBuffer out(sink);
    EXPECT_EQ(list_archive(source, out), WalkResult::kListed);
    EXPECT_EQ(source.furthest_asked, end_of_blocks) << count << " blocks";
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
