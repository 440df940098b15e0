// Faults injected into the real msbdump's system calls with strace
// (-e inject=SYSCALL:error=ERRNO:when=N): failed reads of the archive,
// failed writes to standard output and a failed close of it. Each run is
// traced, so the test knows which call failed and what came after it.
//
// Environment (set by CTest): MSBDUMP_EXE, the executable under test, and
// MSBDUMP_STRACE, the strace to run it under.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "child_process.h"
#include "listing_helpers.h"

namespace msbdump::testing {
namespace {

namespace fs = std::filesystem;

// One line of strace's log: `read(3, ""..., 512) = 512`.
struct Call {
  std::string name;
  std::string first_argument;
  long result = 0;
  bool injected = false;
};

std::vector<Call> parse_trace(const std::string& log) {
  std::vector<Call> calls;
  std::size_t start = 0;
  while (start < log.size()) {
    std::size_t end = log.find('\n', start);
    if (end == std::string::npos) end = log.size();
    const std::string logged = log.substr(start, end - start);
    start = end + 1;
    const std::size_t open = logged.find('(');
    // The result follows the last " = " (strace pads before it).
    const std::size_t equals = logged.rfind(" = ");
    if (open == std::string::npos || equals == std::string::npos) continue;
    Call call;
    call.name = logged.substr(0, open);
    const std::size_t comma = logged.find_first_of(",)", open);
    call.first_argument = logged.substr(open + 1, comma - open - 1);
    call.result = std::strtol(logged.c_str() + equals + 3, nullptr, 10);
    call.injected = logged.find("(INJECTED)") != std::string::npos;
    calls.push_back(call);
  }
  return calls;
}

// The calls named `name` on descriptor `fd`, each with its 1-based count
// among all calls of that name in the trace (strace's `when=`).
struct Numbered {
  int when;
  Call call;
};

std::vector<Numbered> calls_on(const std::vector<Call>& trace,
                               const std::string& name, const std::string& fd) {
  std::vector<Numbered> found;
  int when = 0;
  for (const Call& call : trace) {
    if (call.name != name) continue;
    ++when;
    if (call.first_argument == fd) found.push_back({when, call});
  }
  return found;
}

constexpr std::size_t kBlocks = 600;  // five batches of reads
constexpr std::size_t kMessagesPerBlock = 20;

class FaultInjection : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) /
           ("msbdump_faults_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);

    const std::vector<Message> messages =
        varied_messages(kBlocks * kMessagesPerBlock);
    std::vector<BlockBytes> blocks;
    block_ends_.push_back(0);
    for (std::size_t b = 0; b < kBlocks; ++b) {
      const std::vector<Message> in_block = shortened(
          {messages.begin() + static_cast<long>(b * kMessagesPerBlock),
           messages.begin() + static_cast<long>((b + 1) * kMessagesPerBlock)});
      blocks.push_back(make_block(in_block));
      listing_ += reference_listing(in_block);
      block_ends_.push_back(listing_.size());
    }
    Bytes bytes = make_archive(blocks);
    end_of_blocks_ = bytes.size();
    bytes.insert(bytes.end(), 3000, '\n');  // never to be read
    archive_ = dir_ / "faults.msb";
    write_file(archive_, bytes);

    clean_ = run_traced("");
    for (const Call& call : clean_.trace) {
      if (call.name == "read") archive_fd_ = call.first_argument;
    }
    ASSERT_TRUE(clean_.outcome.exited);
    ASSERT_EQ(clean_.outcome.exit_status, 0);
    ASSERT_EQ(clean_.outcome.out, listing_);
    ASSERT_FALSE(archive_reads().empty()) << "no archive read";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Texts short enough for 20 to share a block.
  static std::vector<Message> shortened(std::vector<Message> messages) {
    for (Message& message : messages)
      message.text.resize(message.text.size() % 23);
    return messages;
  }

  // The archive's reads in the clean run: msbdump reads nothing else that
  // is traced.
  std::vector<Numbered> archive_reads() const {
    return calls_on(clean_.trace, "read", archive_fd_);
  }

  struct Traced {
    ChildOutcome outcome;
    std::vector<Call> trace;
  };

  // Runs msbdump on the archive under strace with `inject` (empty: none),
  // SIGPIPE ignored. Only calls on the archive and on standard output are
  // traced, and so counted by `when=`: the loader, or a sanitizer's
  // runtime, may read other files a varying number of times first.
  Traced run_traced(const std::string& inject) {
    const fs::path log = dir_ / "trace";
    std::vector<std::string> argv = {"sh",
                                     "-c",
                                     "trap '' PIPE; exec \"$@\"",
                                     "sh",
                                     std::getenv("MSBDUMP_STRACE"),
                                     "-o",
                                     log.string(),
                                     "-s",
                                     "0",
                                     "-P",
                                     archive_.string(),
                                     "-P",
                                     (dir_ / "stdout").string(),
                                     "-e",
                                     "trace=read,write,close,lseek"};
    if (!inject.empty()) {
      argv.push_back("-e");
      argv.push_back("inject=" + inject);
    }
    argv.push_back(std::getenv("MSBDUMP_EXE"));
    argv.push_back(archive_.string());
    Traced traced;
    traced.outcome = run_child(argv, StdoutKind::kCapture, dir_);
    traced.trace = parse_trace(read_file(log));
    return traced;
  }

  fs::path dir_;
  fs::path archive_;
  std::size_t end_of_blocks_ = 0;
  // The whole listing, and where the lines of each block end in it:
  // block_ends_[k] bytes are the lines of the first k blocks.
  std::string listing_;
  std::vector<std::size_t> block_ends_;
  Traced clean_;
  std::string archive_fd_;
};

// Picks the first, second, a middle and the last of `calls`.
template <class T>
std::vector<T> first_second_middle_last(const std::vector<T>& calls) {
  return {calls.at(0), calls.at(1), calls.at(calls.size() / 2), calls.back()};
}

TEST_F(FaultInjection, TheArchiveIsReadToTheEndOfItsLastBlockAndNoFurther) {
  std::size_t read_total = 0;
  for (const Numbered& read : archive_reads()) {
    EXPECT_GT(read.call.result, 0) << "a read at or past the end";
    read_total += static_cast<std::size_t>(read.call.result);
  }
  // The block count, the index region and the blocks: exactly the bytes
  // from 1024 to the end of the last block, and the two at 68.
  EXPECT_EQ(read_total, 2 + (end_of_blocks_ - kIndexRegionPosition));
}

// A failed read of the archive: the lines of the blocks read whole before
// it, then "something wrong", exit 1. msbdump reads the archive through its
// descriptor with no C library buffer in between, so every read in the
// trace is one whose bytes it needs, and none may fail unnoticed (a
// buffered stream could read ahead, or reposition, for bytes never used).
TEST_F(FaultInjection, AFailedReadListsTheCompleteBlocksThenSomethingWrong) {
  const auto reads = archive_reads();
  ASSERT_GE(reads.size(), 4u);
  // Bytes before the first block: the block count and the index region.
  const std::size_t before_blocks =
      2 + index_region_length(static_cast<std::uint16_t>(kBlocks));
  for (const Numbered& failing : first_second_middle_last(reads)) {
    std::size_t read_before = 0;
    for (const Numbered& read : reads) {
      if (read.when < failing.when) {
        read_before += static_cast<std::size_t>(read.call.result);
      }
    }
    const std::size_t blocks_before =
        read_before > before_blocks ? (read_before - before_blocks) / kBlockSize
                                    : 0;
    const Traced run =
        run_traced("read:error=EIO:when=" + std::to_string(failing.when));
    const auto at = ::testing::Message() << "read " << failing.when;
    EXPECT_EQ(run.outcome.exit_status, 1) << at;
    EXPECT_EQ(run.outcome.err, "") << at;
    EXPECT_TRUE(run.outcome.out ==
                listing_.substr(0, block_ends_.at(blocks_before)) +
                    "something wrong\n")
        << at << ": " << run.outcome.out.size() << " bytes";
  }
}

// A failed write of the listing: exit 3, one line on standard error, and
// not one more write to standard output after the failed one.
TEST_F(FaultInjection, AFailedWriteStopsTheListingWithOneMessage) {
  const auto writes = calls_on(clean_.trace, "write", "1");
  ASSERT_GE(writes.size(), 4u) << "the listing needs several writes";
  const struct {
    const char* error;
    const char* reason;
  } errors[] = {{"EIO", "Input/output error"},
                {"ENOSPC", "No space left on device"},
                {"EPIPE", "Broken pipe"}};  // SIGPIPE is ignored
  for (const auto& error : errors) {
    for (const Numbered& failing : first_second_middle_last(writes)) {
      std::size_t written_before = 0;
      for (const Numbered& write : writes) {
        if (write.when < failing.when) {
          written_before += static_cast<std::size_t>(write.call.result);
        }
      }
      const Traced run = run_traced(std::string("write:error=") + error.error +
                                    ":when=" + std::to_string(failing.when));
      const auto at = ::testing::Message()
                      << error.error << " at write " << failing.when;
      EXPECT_EQ(run.outcome.exit_status, 3) << at;
      EXPECT_EQ(run.outcome.err, std::string("msbdump: cannot write the "
                                             "listing: ") +
                                     error.reason + "\n")
          << at;
      EXPECT_TRUE(run.outcome.out == listing_.substr(0, written_before)) << at;
      const auto after = calls_on(run.trace, "write", "1");
      ASSERT_FALSE(after.empty()) << at;
      EXPECT_TRUE(after.back().call.injected)
          << at << ": standard output written after its failure";
    }
  }
}

// EAGAIN means the output is non-blocking and full, not broken: msbdump
// waits for room and goes on.
TEST_F(FaultInjection, AWriteThatWouldBlockIsRetried) {
  const auto writes = calls_on(clean_.trace, "write", "1");
  for (const Numbered& failing : first_second_middle_last(writes)) {
    const Traced run =
        run_traced("write:error=EAGAIN:when=" + std::to_string(failing.when));
    EXPECT_EQ(run.outcome.exit_status, 0) << "write " << failing.when;
    EXPECT_EQ(run.outcome.err, "") << "write " << failing.when;
    EXPECT_TRUE(run.outcome.out == listing_) << "write " << failing.when;
  }
}

// A refused position, as a pipe refuses one: nothing is listed and the
// archive is not read after it. The block count's position gives "something
// wrong" on a line of its own; the index region's gives it with no line
// ending, as that message has always come.
TEST_F(FaultInjection, ARefusedPositionIsSomethingWrongAndNothingMore) {
  const auto seeks = calls_on(clean_.trace, "lseek", archive_fd_);
  ASSERT_EQ(seeks.size(), 2u) << "the block count's and the index region's";
  const char* const messages[] = {"something wrong\n", "something wrong"};
  for (std::size_t i = 0; i < seeks.size(); ++i) {
    const Traced run =
        run_traced("lseek:error=ESPIPE:when=" + std::to_string(seeks[i].when));
    const auto at = ::testing::Message() << "position " << i + 1;
    EXPECT_EQ(run.outcome.exit_status, 1) << at;
    EXPECT_EQ(run.outcome.err, "") << at;
    EXPECT_EQ(run.outcome.out, messages[i]) << at;
    // Only the block count's two bytes may have been read before.
    std::size_t read_total = 0;
    for (const Numbered& read : calls_on(run.trace, "read", archive_fd_))
      read_total += static_cast<std::size_t>(read.call.result);
    EXPECT_EQ(read_total, i == 0 ? 0u : 2u) << at;
  }
}

// Some file systems report a failed write only when the file is closed.
TEST_F(FaultInjection, AFailedCloseOfStandardOutputIsAFailedListing) {
  const auto closes = calls_on(clean_.trace, "close", "1");
  ASSERT_EQ(closes.size(), 1u);
  const Traced run =
      run_traced("close:error=EIO:when=" + std::to_string(closes.front().when));
  EXPECT_EQ(run.outcome.exit_status, 3);
  EXPECT_EQ(run.outcome.err,
            "msbdump: cannot write the listing: Input/output error\n");
  EXPECT_TRUE(run.outcome.out == listing_);
}

}  // namespace
}  // namespace msbdump::testing
