#include "write_in_pieces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "test_pattern.h"

namespace msbdump {
namespace {

// An output as the write loop sees it: it takes at most `most_per_call`
// bytes a call (a pipe takes part of a large write), refuses any single
// write over `refuse_over` bytes with ENOMEM (a Windows 7 console), and can
// fail, or write nothing, at call number `fail_at`.
struct FakeOutput {
  std::size_t most_per_call = SIZE_MAX;
  std::size_t refuse_over = SIZE_MAX;
  std::size_t fail_at = SIZE_MAX;
  int result_at_failure = -1;
  int error_at_failure = EIO;

  std::string received;
  std::vector<std::size_t> calls;  // the size of each piece offered

  int operator()(const char* piece, std::size_t size) {
    calls.push_back(size);
    if (calls.size() - 1 == fail_at) {
      errno = error_at_failure;
      return result_at_failure;
    }
    if (size > refuse_over) {
      errno = ENOMEM;
      return -1;
    }
    const std::size_t taken = std::min(size, most_per_call);
    received.append(piece, taken);
    return static_cast<int>(taken);
  }
};

FakeOutput windows7_console() {
  FakeOutput console;
  console.refuse_over = 65536 / 2;  // 64 KiB of UTF-16
  return console;
}

TEST(WriteInPieces, AConsoleGetsPiecesItAcceptsAndEveryByteArrives) {
  // Around one piece, around the console's own limit, and a whole output
  // buffer (128 KiB).
  for (const std::size_t size :
       {std::size_t{1}, kLargestConsoleWrite - 1, kLargestConsoleWrite,
        kLargestConsoleWrite + 1, std::size_t{32768}, std::size_t{32769},
        2 * kLargestConsoleWrite, 2 * kLargestConsoleWrite + 1,
        std::size_t{65536}, std::size_t{128} * 1024}) {
    const std::string data = test_pattern(size);
    FakeOutput console = windows7_console();
    EXPECT_EQ(
        write_in_pieces(data.data(), data.size(), largest_write(true), console),
        0)
        << size;
    EXPECT_TRUE(console.received == data) << size;
    EXPECT_EQ(console.calls.size(),
              (size + kLargestConsoleWrite - 1) / kLargestConsoleWrite)
        << size;
  }
}

TEST(WriteInPieces, UncappedAWindows7ConsoleRefusesAListingsWrite) {
  // Why the cap: the pieces msbdump writes to files and pipes are larger
  // than such a console takes.
  const std::string data = test_pattern(std::size_t{40} * 1024);
  FakeOutput console = windows7_console();
  EXPECT_EQ(
      write_in_pieces(data.data(), data.size(), largest_write(false), console),
      ENOMEM);
}

TEST(WriteInPieces, FilesAndPipesGetTheWholeBufferAtOnce) {
  const std::string data = test_pattern(std::size_t{128} * 1024);
  FakeOutput file;
  EXPECT_EQ(
      write_in_pieces(data.data(), data.size(), largest_write(false), file), 0);
  EXPECT_EQ(file.calls, std::vector<std::size_t>{data.size()});
  EXPECT_TRUE(file.received == data);
}

TEST(WriteInPieces, PartialWritesAreContinuedWhereTheyStopped) {
  for (const bool to_console : {false, true}) {
    const std::string data = test_pattern(100'000);
    FakeOutput pipe;
    pipe.most_per_call = 4093;  // not a divisor of anything here
    EXPECT_EQ(write_in_pieces(data.data(), data.size(),
                              largest_write(to_console), pipe),
              0);
    EXPECT_TRUE(pipe.received == data) << to_console;
  }
}

TEST(WriteInPieces, StopsAtTheFirstFailureWithItsError) {
  const std::string data = test_pattern(5 * kLargestConsoleWrite);
  const struct {
    const char* name;
    int result;
    int error;
    int expected;
  } cases[] = {
      {"a failed write", -1, EIO, EIO},
      {"a full device", -1, ENOSPC, ENOSPC},
      {"nothing written and no error", 0, 0, ENOSPC},
  };
  for (const auto& c : cases) {
    FakeOutput console;
    console.fail_at = 2;
    console.result_at_failure = c.result;
    console.error_at_failure = c.error;
    EXPECT_EQ(
        write_in_pieces(data.data(), data.size(), largest_write(true), console),
        c.expected)
        << c.name;
    EXPECT_EQ(console.calls.size(), 3u) << c.name << ": no call after it";
    EXPECT_EQ(console.received, data.substr(0, 2 * kLargestConsoleWrite))
        << c.name;
  }
}

}  // namespace
}  // namespace msbdump
