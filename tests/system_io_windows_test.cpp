// The Windows C runtime's calls behind system_io.h, on their own: files
// with names in any script, positions past the end, partial reads, pipes,
// and descriptors that are not open. Run under Wine by a Windows build's
// tests.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "system_io.h"
#include "test_pattern.h"

namespace msbdump {
namespace {

namespace fs = std::filesystem;

class SystemIoWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           (std::string("msbdump_system_io_") + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path file(const std::wstring& name, const std::string& contents) {
    const fs::path path = dir_ / name;
    std::ofstream out(path, std::ios::binary);
    out << contents;
    EXPECT_TRUE(out.good()) << path;
    return path;
  }

  fs::path dir_;
};

TEST_F(SystemIoWindows, OpensFilesInAnyScriptButNotDirectoriesOrMissingOnes) {
  for (const wchar_t* name :
       {L"archive.msb", L"\u30E1\u30C3\u30BB\u30FC\u30B8.msb",
        L"\u0441\u043E\u043E\u0431\u0449.msb"}) {
    const fs::path path = file(name, "abc");
    const int fd = open_for_reading(path.c_str());
    EXPECT_GE(fd, 0) << path;
    std::uint8_t bytes[4] = {};
    EXPECT_EQ(read_fully(fd, bytes, sizeof bytes), 3u);
    EXPECT_EQ(std::memcmp(bytes, "abc", 3), 0);
    EXPECT_EQ(close_file(fd), 0);
  }
  EXPECT_EQ(open_for_reading(dir_.c_str()), -1);
  EXPECT_EQ(open_for_reading((dir_ / L"missing.msb").c_str()), -1);
}

TEST_F(SystemIoWindows, PositionsPastTheEndAreAcceptedAndReadNothing) {
  const std::string contents = test_pattern(1500);
  const int fd = open_for_reading(file(L"a.msb", contents).c_str());
  ASSERT_GE(fd, 0);
  std::vector<std::uint8_t> bytes(2048);
  // Binary mode: CR, LF and 0x1A come back as they are.
  ASSERT_TRUE(seek_to(fd, 68));
  EXPECT_EQ(read_fully(fd, bytes.data(), 1432), 1432u);
  EXPECT_EQ(std::memcmp(bytes.data(), contents.data() + 68, 1432), 0);
  ASSERT_TRUE(seek_to(fd, 1024));
  EXPECT_EQ(read_fully(fd, bytes.data(), bytes.size()), 476u);
  EXPECT_TRUE(seek_to(fd, 5'000'000'000));
  EXPECT_EQ(read_fully(fd, bytes.data(), 1), 0u);
  EXPECT_EQ(close_file(fd), 0);
}

TEST_F(SystemIoWindows, WritesEverythingToAFileAndAPipe) {
  const std::string data = test_pattern(1 << 20);
  {
    const fs::path path = dir_ / L"out.txt";
    const int fd =
        _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY,
               _S_IREAD | _S_IWRITE);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(write_fully(fd, data.data(), data.size()), 0);
    EXPECT_EQ(close_file(fd), 0);
    std::ifstream in(path, std::ios::binary);
    const std::string back{std::istreambuf_iterator<char>(in), {}};
    EXPECT_TRUE(back == data) << back.size() << " bytes";
  }
  {
    // Less than the pipe holds, so that no reader is needed meanwhile.
    int fds[2] = {-1, -1};
    ASSERT_EQ(_pipe(fds, 1 << 16, _O_BINARY), 0);
    const std::size_t size = 40 * 1024;
    EXPECT_EQ(write_fully(fds[1], data.data(), size), 0);
    EXPECT_EQ(close_file(fds[1]), 0);
    std::vector<std::uint8_t> back(size + 1);
    EXPECT_EQ(read_fully(fds[0], back.data(), back.size()), size);
    EXPECT_EQ(std::memcmp(back.data(), data.data(), size), 0);
    EXPECT_EQ(close_file(fds[0]), 0);
  }
}

// Writes to a console are capped; everything else takes whole buffers.
TEST_F(SystemIoWindows, OnlyAConsoleIsAConsole) {
  const int file = _wopen((dir_ / L"out.txt").c_str(),
                          _O_WRONLY | _O_CREAT | _O_BINARY, _S_IWRITE);
  ASSERT_GE(file, 0);
  EXPECT_FALSE(is_console(file));
  EXPECT_EQ(close_file(file), 0);
  int fds[2] = {-1, -1};
  ASSERT_EQ(_pipe(fds, 4096, _O_BINARY), 0);
  EXPECT_FALSE(is_console(fds[1]));
  EXPECT_EQ(close_file(fds[0]), 0);
  EXPECT_EQ(close_file(fds[1]), 0);
  const int nul = _wopen(L"NUL", _O_WRONLY | _O_BINARY);
  ASSERT_GE(nul, 0);
  EXPECT_FALSE(is_console(nul)) << "NUL is a character device, not a console";
  EXPECT_EQ(close_file(nul), 0);

  // The console is there only when the tests run in one (under Wine: when
  // started from a terminal, as CTest starts them, through script). A
  // console's mode can be read only through a handle open for reading too,
  // as a console's standard output is.
  const int console = _wopen(L"CONOUT$", _O_RDWR | _O_BINARY);
  if (console < 0) GTEST_SKIP() << "no console to write to";
  EXPECT_TRUE(is_console(console));
  std::string lines;
  while (lines.size() <= 2 * 32767) lines += "a console takes this line\r\n";
  EXPECT_EQ(write_fully(console, lines.data(), lines.size()), 0);
  EXPECT_EQ(close_file(console), 0);
}

TEST_F(SystemIoWindows, FailuresAreReported) {
  int fds[2] = {-1, -1};
  ASSERT_EQ(_pipe(fds, 4096, _O_BINARY), 0);
  EXPECT_FALSE(seek_to(fds[0], 68)) << "a pipe cannot be positioned";
  EXPECT_EQ(close_file(fds[0]), 0);
  EXPECT_EQ(close_file(fds[1]), 0);
  // A descriptor that is no longer open (as a standard output that never
  // was) closes without error.
  EXPECT_EQ(close_file(fds[1]), 0);
  EXPECT_STRNE(error_text(ENOSPC), "");
}

// With no SIGPIPE on Windows, a reader that quits (`msbdump x.msb | more`,
// then q) shows only as a failed write, which must read "Broken pipe", not
// the C runtime's "Invalid argument". Windows says so in two ways: a pipe
// whose reader closed it, and one whose other end disconnected (which is
// also how Wine passes on a Linux pipe whose reader has gone).
TEST_F(SystemIoWindows, AWriteToAPipeWhoseReaderHasGoneIsABrokenPipe) {
  const std::string data = test_pattern(100);
  for (const bool written_before : {false, true}) {
    int fds[2] = {-1, -1};
    ASSERT_EQ(_pipe(fds, 4096, _O_BINARY), 0);
    if (written_before) {
      EXPECT_EQ(write_fully(fds[1], data.data(), data.size()), 0);
    }
    EXPECT_EQ(close_file(fds[0]), 0);
    EXPECT_EQ(write_fully(fds[1], data.data(), data.size()), EPIPE)
        << (written_before ? "after a first write" : "at the first write");
    EXPECT_EQ(close_file(fds[1]), 0);
  }

  const std::wstring name =
      L"\\\\.\\pipe\\msbdump_" + std::to_wstring(GetCurrentProcessId());
  const HANDLE server =
      CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE, 1,
                       4096, 4096, 0, nullptr);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  const HANDLE client = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(client, INVALID_HANDLE_VALUE);
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the C runtime's own contract
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(client), _O_WRONLY);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(write_fully(fd, data.data(), data.size()), 0);
  ASSERT_TRUE(DisconnectNamedPipe(server));
  EXPECT_EQ(write_fully(fd, data.data(), data.size()), EPIPE)
      << "a named pipe disconnected";
  EXPECT_EQ(close_file(fd), 0);
  CloseHandle(server);

  EXPECT_STREQ(error_text(EPIPE), "Broken pipe");
}

// Every other failed write keeps the C runtime's own errno, a pipe's
// included: the descriptors below are open only for reading.
TEST_F(SystemIoWindows, OtherFailedWritesKeepTheirOwnError) {
  const std::string data = test_pattern(100);
  const int read_only = open_for_reading(file(L"a.msb", "abc").c_str());
  ASSERT_GE(read_only, 0);
  int fds[2] = {-1, -1};
  ASSERT_EQ(_pipe(fds, 4096, _O_BINARY), 0);
  for (const int fd : {read_only, fds[0]}) {
    errno = 0;
    ASSERT_EQ(_write(fd, data.data(), 1), -1) << fd;
    const int own_error = errno;
    EXPECT_NE(own_error, EPIPE);
    EXPECT_EQ(write_fully(fd, data.data(), data.size()), own_error)
        << "descriptor " << fd;
  }
  EXPECT_EQ(close_file(read_only), 0);
  EXPECT_EQ(close_file(fds[0]), 0);
  EXPECT_EQ(close_file(fds[1]), 0);

  // A file opened for overlapped writes (as a parent may hand one over as
  // standard output) fails _write with EINVAL too, for a reason of its own
  // (ERROR_INVALID_PARAMETER): an invalid argument, never a broken pipe.
  const HANDLE overlapped =
      CreateFileW((dir_ / L"overlapped.txt").c_str(), GENERIC_WRITE, 0, nullptr,
                  CREATE_ALWAYS, FILE_FLAG_OVERLAPPED, nullptr);
  ASSERT_NE(overlapped, INVALID_HANDLE_VALUE);
  const int fd =
      // NOLINTNEXTLINE(performance-no-int-to-ptr): the C runtime's contract
      _open_osfhandle(reinterpret_cast<intptr_t>(overlapped), _O_WRONLY);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(write_fully(fd, data.data(), data.size()), EINVAL);
  EXPECT_STREQ(error_text(EINVAL), "Invalid argument");
  EXPECT_EQ(close_file(fd), 0);
}

}  // namespace
}  // namespace msbdump
