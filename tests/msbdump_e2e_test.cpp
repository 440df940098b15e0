// Runs the built msbdump as a separate process and checks its standard
// output byte for byte, its standard error and its exit status.
//
// Environment (set by CTest):
//   MSBDUMP_EXE      the executable under test
//   MSBDUMP_RUNNER   optional command that runs it, split at spaces (Wine for
//                    the Windows build, qemu-user for a cross build)
//   MSBDUMP_NEWLINE  "crlf" when the executable ends lines with CR LF
//   MSBDUMP_SAMPLE   the bundled sample archive; its expected listing lies
//                    beside it, with the extension .expected

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "listing_helpers.h"
#include "support/sample_archive.h"
#include "terminal_child.h"

namespace msbdump::testing {
namespace {

namespace fs = std::filesystem;

std::string env_or(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : fallback;
}

const bool kWindowsBuild = env_or("MSBDUMP_NEWLINE", "lf") == "crlf";
const std::string kEol = kWindowsBuild ? "\r\n" : "\n";
// A failed listing's one line on standard error, before its reason.
const std::string kCannotWrite = "msbdump: cannot write the listing: ";
// What msbdump.exe shows once its run is over in a console window of its own.
const std::string kPressAnyKey = "press any key to close this window";

using Outcome = ChildOutcome;

class MsbdumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::path(::testing::TempDir()) /
           (std::string("msbdump_e2e_") + info->name() + "_" +
            std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path archive(const std::string& name, const Bytes& bytes) {
    const fs::path path = dir_ / fs::u8path(name);
    write_file(path, bytes);
    return path;
  }

  Outcome run(const std::vector<std::string>& args,
              StdoutKind where = StdoutKind::kCapture,
              std::chrono::milliseconds time_limit = kNoTimeLimit) {
    const Outcome outcome = run_child(command(args), where, dir_, time_limit);
    EXPECT_TRUE(outcome.exited) << "msbdump did not exit normally";
    return outcome;
  }

  // The runner and msbdump, then `args`.
  static std::vector<std::string> command(
      const std::vector<std::string>& args) {
    std::vector<std::string> argv = split_words(env_or("MSBDUMP_RUNNER", ""));
    argv.push_back(env_or("MSBDUMP_EXE", "msbdump"));
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
  }

  fs::path dir_;
};

TEST_F(MsbdumpTest, ListsEveryBlockOfAnArchive) {
  for (std::size_t count : {1u, 256u, 257u}) {
    const fs::path path =
        archive("blocks.msb", make_archive(numbered_blocks(count)));
    const Outcome result = run({path.string()});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.out, numbered_listing(count, kEol)) << count << " blocks";
    EXPECT_EQ(result.err, "");
  }
}

TEST_F(MsbdumpTest, WritesEveryTextByteAsStored) {
  std::string all_bytes;
  for (int byte = 0; byte < 256; ++byte) all_bytes += static_cast<char>(byte);
  const fs::path path =
      archive("bytes.msb", make_archive(std::vector<Message>{
                               {65535, 0, all_bytes}, {1, 2, "\r\n\x1A"}}));
  std::string shown = all_bytes;
  shown.replace(0x0A, 1, "\\n");
  const Outcome result = run({path.string()});
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.out, "65535, 00000, \"" + shown + "\"" + kEol +
                            "00001, 00002, \"\r\\n\x1A\"" + kEol);
}

TEST_F(MsbdumpTest, ReportsEachFailureWithItsMessageAndStatus) {
  const Bytes two_blocks = make_archive(numbered_blocks(2));
  const Bytes one_of_two = Bytes(two_blocks.begin(), two_blocks.end() - 512);
  const Bytes short_index =
      Bytes(two_blocks.begin(), two_blocks.begin() + 1100);
  const std::string wrong = "something wrong" + kEol;
  const struct {
    const char* name;
    std::optional<Bytes> contents;  // no contents: the file does not exist
    std::string expected_out;
  } cases[] = {
      {"missing", std::nullopt, "cannot open this file" + kEol},
      {"empty", Bytes{}, wrong},
      {"69 bytes", Bytes(69, 1), wrong},
      {"no blocks", make_archive(0, {}), wrong},
      {"short index", short_index, wrong},
      {"second block missing", one_of_two, numbered_listing(1, kEol) + wrong},
  };
  for (const auto& c : cases) {
    const fs::path path = dir_ / "case.msb";
    fs::remove(path);
    if (c.contents) write_file(path, *c.contents);
    const Outcome result = run({path.string()});
    EXPECT_EQ(result.out, c.expected_out) << c.name;
    EXPECT_EQ(result.exit_status, 1) << c.name;
    EXPECT_EQ(result.err, "") << c.name;
  }
}

TEST_F(MsbdumpTest, WithoutAnArgumentTellsHowToUseIt) {
  const Outcome result = run({});
  EXPECT_EQ(result.out, "use .msb file name as first argument" + kEol);
  EXPECT_EQ(result.exit_status, 2);
  EXPECT_EQ(result.err, "");
}

TEST_F(MsbdumpTest, ADirectoryCannotBeOpened) {
  const Outcome result = run({dir_.string()});
  EXPECT_EQ(result.out, "cannot open this file" + kEol);
  EXPECT_EQ(result.exit_status, 1);
}

TEST_F(MsbdumpTest, FurtherArgumentsAreIgnoredAndThereAreNoOptions) {
  const fs::path path = archive("one.msb", make_archive(numbered_blocks(1)));
  const Outcome with_extra = run({path.string(), "--help", "x"});
  EXPECT_EQ(with_extra.out, numbered_listing(1, kEol));
  EXPECT_EQ(with_extra.exit_status, 0);

  const Outcome help = run({"--help"});
  EXPECT_EQ(help.out, "cannot open this file" + kEol);
  EXPECT_EQ(help.exit_status, 1);
}

// Many output buffers' worth, through the real standard output, every
// write of which must arrive whole: into a file, and into a pipe that a
// parent left non-blocking, whose slow reader makes writes fail with EAGAIN
// (msbdump must wait for it rather than give up).
TEST_F(MsbdumpTest, ALargeListingArrivesByteForByte) {
  const std::vector<Message> messages = varied_messages(40000);
  const fs::path path = archive("large.msb", make_archive(messages));
  const std::string expected = reference_listing(messages, kEol);
  ASSERT_GT(expected.size(), 4'000'000u);
  for (const StdoutKind kind :
       {StdoutKind::kCapture, StdoutKind::kSlowNonBlockingPipe}) {
    const bool pipe = kind == StdoutKind::kSlowNonBlockingPipe;
    if (kWindowsBuild && pipe) continue;  // a POSIX setup
    const Outcome result = run({path.string()}, kind);
    const char* into = pipe ? "non-blocking pipe" : "file";
    EXPECT_EQ(result.exit_status, 0) << into;
    EXPECT_EQ(result.err, "") << into;
    EXPECT_TRUE(result.out == expected)
        << into << ": " << result.out.size() << " bytes, " << expected.size()
        << " expected";
  }
}

// Blocks that break the layout's limits, and the lines each must give
// (without their line endings).
struct HostileBlock {
  BlockBytes block;
  std::vector<std::string> lines;
};

std::vector<HostileBlock> hostile_blocks() {
  // An entry count of 0xFFFF: only 84 records fit, and the last text ends
  // at the offset in the block's last two bytes.
  std::vector<RawRecord> full(kMaxEntriesPerBlock + 1, {5, 6, 510});
  full.back().text_offset = 512;  // stored at 510 as 00 02
  std::vector<std::string> full_lines(kMaxEntriesPerBlock - 1,
                                      "00005, 00006, \"\"");
  full_lines.push_back("00005, 00006, \"" + std::string("\x00\x02", 2) + "\"");
  return {
      {make_raw_block(0xFFFF, full), full_lines},
      // An end offset past the block, cut at 512.
      {make_raw_block(1, {{1, 1, 508}, {0, 0, 0xFFFF}}, "wxyz", 508),
       {"00001, 00001, \"wxyz\""}},
      // A start past the block before a larger end, then a reversed range.
      {make_raw_block(2, {{2, 2, 600}, {3, 3, 700}, {0, 0, 0}}),
       {"00002, 00002, \"\"", "00003, 00003, \"\""}},
      // Overlapping and reversed ranges over a line feed.
      {make_raw_block(3, {{4, 4, 100}, {5, 5, 103}, {6, 6, 100}, {0, 0, 105}},
                      "ab\ncd", 100),
       {"00004, 00004, \"ab\\n\"", "00005, 00005, \"\"",
        "00006, 00006, \"ab\\ncd\""}},
  };
}

// Where the first difference lies, for listings too long to print.
std::string first_difference(const std::string& got,
                             const std::string& expected) {
  const auto [at, _] =
      std::mismatch(got.begin(), got.end(), expected.begin(), expected.end());
  const auto offset = static_cast<std::size_t>(at - got.begin());
  return std::to_string(got.size()) + " bytes, " +
         std::to_string(expected.size()) + " expected, first difference at " +
         std::to_string(offset) + ": \"" + got.substr(offset, 40) +
         "\" against \"" + expected.substr(offset, 40) + "\"";
}

// Few runs that together pass through most of msbdump, for builds whose
// every run is slow (32-bit Windows under Wine and qemu: about 40 seconds
// each): more than one batch of blocks, well-formed blocks with multi-byte
// texts and line feeds between hostile ones, a cut inside a block after
// the first batch, the usage and open failures, names outside ASCII, and a
// reader that has gone (which Windows reports in a way of its own).
TEST_F(MsbdumpTest, AFewRunsThroughEveryPath) {
  std::vector<Message> messages;
  for (std::uint16_t chapter = 0; chapter < 120; ++chapter) {
    for (Message message : sample_messages()) {
      message.first_number = chapter;
      messages.push_back(message);
    }
  }
  const std::vector<HostileBlock> hostile = hostile_blocks();
  std::vector<BlockBytes> blocks;
  std::vector<std::string> listings;  // each block's
  for (const std::vector<Message>& group : pack_messages(messages)) {
    if (blocks.size() % 10 == 3) {
      const HostileBlock& next = hostile[blocks.size() / 10 % hostile.size()];
      blocks.push_back(next.block);
      std::string listing;
      for (const std::string& text : next.lines) listing += text + kEol;
      listings.push_back(listing);
    }
    blocks.push_back(make_block(group));
    listings.push_back(reference_listing(group, kEol));
  }
  ASSERT_GT(blocks.size(), 128u + 10);
  const auto listing_of = [&listings](std::size_t count) {
    std::string listing;
    for (std::size_t i = 0; i < count; ++i) listing += listings[i];
    return listing;
  };

  // The header names every block; the file ends 100 bytes into block 132.
  constexpr std::size_t kComplete = 131;
  Bytes cut = make_archive(
      static_cast<std::uint16_t>(blocks.size()),
      std::vector<BlockBytes>(blocks.begin(), blocks.begin() + kComplete));
  cut.insert(cut.end(), blocks[kComplete].begin(),
             blocks[kComplete].begin() + 100);

  const std::string whole =
      archive(
          "\xE3\x83\xA1\xE3\x83\x83\xE3\x82\xBB\xE3\x83\xBC"
          "\xE3\x82\xB8.msb",
          make_archive(blocks))
          .string();
  const std::string kNoError;
  const struct {
    const char* name;
    std::vector<std::string> args;
    StdoutKind where;
    std::string out;
    std::string err;
    int exit_status;
  } runs[] = {
      {"every block, Japanese name",
       {whole},
       StdoutKind::kCapture,
       listing_of(blocks.size()),
       kNoError,
       0},
      {"cut inside a block, Cyrillic name",
       {archive("\xD1\x81\xD0\xBE\xD0\xBE\xD0\xB1\xD1\x89.msb", cut).string()},
       StdoutKind::kCapture,
       listing_of(kComplete) + "something wrong" + kEol,
       kNoError,
       1},
      {"no argument",
       {},
       StdoutKind::kCapture,
       "use .msb file name as first argument" + kEol,
       kNoError,
       2},
      {"missing",
       {(dir_ / "missing.msb").string()},
       StdoutKind::kCapture,
       "cannot open this file" + kEol,
       kNoError,
       1},
      {"a reader gone",
       {whole},
       StdoutKind::kBrokenPipe,
       "",
       kCannotWrite + "Broken pipe" + kEol,
       3},
  };
  for (const auto& r : runs) {
    const Outcome result = run(r.args, r.where);
    EXPECT_TRUE(result.out == r.out)
        << r.name << ": " << first_difference(result.out, r.out);
    EXPECT_EQ(result.exit_status, r.exit_status) << r.name;
    EXPECT_EQ(result.err, r.err) << r.name;
  }
}

TEST_F(MsbdumpTest, BytesAfterTheLastBlockAreIgnored) {
  Bytes bytes = make_archive(numbered_blocks(2));
  bytes.insert(bytes.end(), 300, '\n');
  const Outcome result = run({archive("tail.msb", bytes).string()});
  EXPECT_EQ(result.out, numbered_listing(2, kEol));
  EXPECT_EQ(result.exit_status, 0);
}

TEST_F(MsbdumpTest, OpensArchivesWithNamesInAnyScript) {
  const Bytes bytes = make_archive(numbered_blocks(3));
  for (const char* name :
       {"\xE3\x83\xA1\xE3\x83\x83\xE3\x82\xBB\xE3\x83\xBC"
        "\xE3\x82\xB8.msb",                              // Japanese
        "\xD1\x81\xD0\xBE\xD0\xBE\xD0\xB1\xD1\x89.msb",  // Cyrillic
        "caf\xC3\xA9 & co.msb"}) {
    const Outcome result = run({archive(name, bytes).string()});
    EXPECT_EQ(result.out, numbered_listing(3, kEol)) << name;
    EXPECT_EQ(result.exit_status, 0) << name;
  }
}

TEST_F(MsbdumpTest, ListsTheBundledSample) {
  const fs::path sample = env_or("MSBDUMP_SAMPLE", "");
  ASSERT_TRUE(fs::exists(sample)) << sample;
  std::string expected =
      read_file(fs::path(sample).replace_extension(".expected"));
  ASSERT_FALSE(expected.empty());
  if (kWindowsBuild) {
    std::string crlf;
    for (char c : expected)
      crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    expected = crlf;
  }
  const Outcome result = run({sample.string()});
  EXPECT_EQ(result.out, expected);
  EXPECT_EQ(result.exit_status, 0);
}

// Output failures: the run stops and says so on standard error, exit 3.
TEST_F(MsbdumpTest, ReportsAListingThatCannotBeWritten) {
  // Large enough to need many writes.
  const fs::path path = archive(
      "big.msb",
      make_archive(std::vector<BlockBytes>(
          300, make_block(std::vector<Message>(40, Message{1, 2, "abcd"})))));
  const struct {
    StdoutKind kind;
    const char* name;
    const char* reason;  // null: whatever the system calls it
  } outputs[] = {
      {StdoutKind::kDevFull, "a full device", nullptr},
      {StdoutKind::kClosed, "no standard output", nullptr},
      // On Windows, with no SIGPIPE, too.
      {StdoutKind::kBrokenPipe, "a reader gone", "Broken pipe"},
  };
  for (const auto& output : outputs) {
    if (kWindowsBuild && output.kind == StdoutKind::kClosed)
      continue;  // a POSIX setup
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{path.string()},
          std::vector<std::string>{}}) {
      const Outcome result = run(args, output.kind);
      EXPECT_EQ(result.exit_status, 3) << output.name;
      EXPECT_EQ(result.err.rfind(kCannotWrite, 0), 0u)
          << output.name << ": " << result.err;
      EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1)
          << result.err;
      if (output.reason != nullptr) {
        EXPECT_EQ(result.err, kCannotWrite + output.reason + kEol)
            << output.name;
      }
    }
  }
}

// A reader that quits part way, as a pager quit with q: what it took is the
// listing's start, and msbdump ends with exit 3 and "Broken pipe", whether
// the reader left between two writes or in the middle of one (which Wine
// reports in a way of its own). Which of the two it is depends on timing,
// hence several runs.
TEST_F(MsbdumpTest, AReaderThatQuitsGetsTheListingsStartThenBrokenPipe) {
  constexpr std::size_t kBlocks = 1000;
  constexpr std::size_t kTextLength = 400;
  const fs::path path =
      archive("long.msb", make_archive(numbered_blocks(kBlocks, kTextLength)));
  const std::string listing = numbered_listing(kBlocks, kEol, kTextLength);
  ASSERT_GT(listing.size(), 4 * kReaderQuitsAfter) << "still writing then";
  for (int attempt = 1; attempt <= 5; ++attempt) {
    const Outcome result = run({path.string()}, StdoutKind::kReaderQuits);
    EXPECT_EQ(result.exit_status, 3) << "run " << attempt;
    EXPECT_EQ(result.err, kCannotWrite + "Broken pipe" + kEol)
        << "run " << attempt;
    EXPECT_GE(result.out.size(), kReaderQuitsAfter) << "run " << attempt;
    EXPECT_TRUE(listing.compare(0, result.out.size(), result.out) == 0)
        << "run " << attempt << ": "
        << first_difference(result.out, listing.substr(0, result.out.size()));
  }
}

// Started in a console window of its own (from Explorer, or under Wine from
// a terminal of its own), msbdump.exe lists as ever, then asks for a key and
// keeps the window until one is pressed, Ctrl+C included, and ends with its
// run's own status.
TEST_F(MsbdumpTest, InAConsoleOfItsOwnWaitsForAKeyAfterItsRun) {
  if (!kWindowsBuild) GTEST_SKIP() << "a Windows console's behaviour";
  const fs::path path = archive("plain.msb", make_archive(numbered_blocks(3)));
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string key;
    int exit_status;
    std::string shown;
  } cases[] = {
      {"a listing", {path.string()}, "x", 0, numbered_listing(3, kEol)},
      {"no argument",
       {},
       "\r",
       2,
       "use .msb file name as first argument" + kEol},
      {"a missing file, then Ctrl+C",
       {(dir_ / "missing.msb").string()},
       "\x03",
       1,
       "cannot open this file" + kEol},
  };
  for (const auto& c : cases) {
    const TerminalOutcome result =
        run_in_terminal(command(c.args), kPressAnyKey, c.key);
    EXPECT_TRUE(result.prompted) << c.name;
    EXPECT_TRUE(result.waited_for_key) << c.name;
    EXPECT_TRUE(result.exited) << c.name;
    EXPECT_EQ(result.exit_status, c.exit_status) << c.name;
    // The run's output whole, then the prompt on a line of its own.
    EXPECT_EQ(
        without_control_sequences(result.screen)
            .substr(0, c.shown.size() + kEol.size() + kPressAnyKey.size()),
        c.shown + kEol + kPressAnyKey)
        << c.name;
  }
}

// In a console shared with a shell (cmd), or with its output piped,
// msbdump.exe ends at once, as it always has.
TEST_F(MsbdumpTest, InAConsoleSharedOrPipedNeverWaits) {
  if (!kWindowsBuild) GTEST_SKIP() << "a Windows console's behaviour";
  const fs::path path = archive("plain.msb", make_archive(numbered_blocks(3)));
  const std::string listing = numbered_listing(3, kEol);
  std::vector<std::string> in_cmd = split_words(env_or("MSBDUMP_RUNNER", ""));
  in_cmd.insert(in_cmd.end(),
                {"cmd", "/c", env_or("MSBDUMP_EXE", "msbdump"), path.string()});

  const TerminalOutcome piped = run_in_terminal(
      command({path.string()}), kPressAnyKey, "", TerminalOutput::kPipe);
  EXPECT_FALSE(piped.prompted) << "piped";
  EXPECT_TRUE(piped.exited) << "piped";
  EXPECT_EQ(piped.exit_status, 0) << "piped";
  EXPECT_EQ(piped.out, listing);

  const TerminalOutcome shared = run_in_terminal(in_cmd, kPressAnyKey, "");
  EXPECT_FALSE(shared.prompted) << "in cmd";
  EXPECT_TRUE(shared.exited) << "in cmd";
  EXPECT_EQ(shared.exit_status, 0) << "in cmd";
  EXPECT_NE(without_control_sequences(shared.screen).find(listing),
            std::string::npos)
      << shared.screen;
}

// A FIFO cannot be positioned, so it is never listed: msbdump must say so
// at once, whether or not anything holds the other end open (opening a
// FIFO that no one writes waits for a writer, unless asked not to).
TEST_F(MsbdumpTest, AStreamThatCannotBePositionedIsSomethingWrong) {
  if (kWindowsBuild) GTEST_SKIP() << "FIFOs are a POSIX setup";
  const fs::path fifo = dir_ / "fifo.msb";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const bool with_writer : {true, false}) {
    const int writer = with_writer ? open(fifo.c_str(), O_RDWR) : -1;
    ASSERT_EQ(writer >= 0, with_writer);
    const Outcome result =
        run({fifo.string()}, StdoutKind::kCapture, std::chrono::seconds(10));
    if (writer >= 0) close(writer);
    const char* which = with_writer ? "with a writer" : "with no writer";
    EXPECT_FALSE(result.timed_out) << which;
    EXPECT_EQ(result.out, "something wrong" + kEol) << which;
    EXPECT_EQ(result.exit_status, 1) << which;
  }
}

}  // namespace
}  // namespace msbdump::testing
