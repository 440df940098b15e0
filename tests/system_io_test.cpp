// The operating system's calls behind system_io.h (POSIX), each on the kind
// of descriptor where it has to do more than one plain call.

#include "system_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

namespace msbdump {
namespace {

namespace fs = std::filesystem;

struct Pipe {
  Pipe() { EXPECT_EQ(pipe(fds), 0); }
  ~Pipe() {
    for (int fd : fds) {
      if (fd >= 0) close(fd);
    }
  }
  void close_end(int which) {
    close(fds[which]);
    fds[which] = -1;
  }
  int fds[2] = {-1, -1};
};

TEST(SystemIo, OpensFilesButNotDirectoriesOrMissingOnes) {
  const fs::path dir = fs::path(::testing::TempDir()) /
                       ("msbdump_system_io_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path file = dir / "archive.msb";
  std::FILE* made = std::fopen(file.c_str(), "wb");
  ASSERT_NE(made, nullptr);
  ASSERT_EQ(std::fclose(made), 0);

  const int fd = open_for_reading(file.c_str());
  EXPECT_GE(fd, 0);
  EXPECT_EQ(close_file(fd), 0);
  EXPECT_EQ(open_for_reading(dir.c_str()), -1);
  EXPECT_EQ(open_for_reading((dir / "missing.msb").c_str()), -1);
  fs::remove_all(dir);
}

// A full non-blocking pipe makes write() fail with EAGAIN; write_fully()
// must wait for the reader and deliver every byte, in order.
TEST(SystemIo, WritesEverythingIntoAFullNonBlockingPipe) {
  Pipe pipe;
  ASSERT_EQ(fcntl(pipe.fds[1], F_SETFL, O_NONBLOCK), 0);
  std::string sent(1 << 20, '\0');
  for (std::size_t i = 0; i < sent.size(); ++i) {
    sent[i] = static_cast<char>(i * 7 % 251);
  }
  std::string received;
  std::thread reader([&] {
    char piece[4096];
    ssize_t got = 0;
    while ((got = read(pipe.fds[0], piece, sizeof piece)) > 0) {
      received.append(piece, static_cast<std::size_t>(got));
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
  });
  EXPECT_EQ(write_fully(pipe.fds[1], sent.data(), sent.size()), 0);
  pipe.close_end(1);
  reader.join();
  EXPECT_TRUE(received == sent) << received.size() << " of " << sent.size();
}

TEST(SystemIo, AWriteWithNoReaderReportsItsError) {
  Pipe pipe;
  pipe.close_end(0);
  const auto previous = signal(SIGPIPE, SIG_IGN);
  EXPECT_EQ(write_fully(pipe.fds[1], "x", 1), EPIPE);
  (void)signal(SIGPIPE, previous);
  EXPECT_STREQ(error_text(EPIPE), std::strerror(EPIPE));
}

// A pipe hands over what its writer has written so far: read_fully() goes
// on until all it asked for has come, or the writer is done.
TEST(SystemIo, ReadsAcrossPartialReadsToTheEnd) {
  Pipe pipe;
  std::thread writer([&] {
    for (int i = 0; i < 10; ++i) {
      EXPECT_EQ(write(pipe.fds[1], "0123456789", 10), 10);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    pipe.close_end(1);
  });
  std::uint8_t buffer[150] = {};
  EXPECT_EQ(read_fully(pipe.fds[0], buffer, 60), 60u);
  EXPECT_EQ(read_fully(pipe.fds[0], buffer + 60, 90), 40u);  // then the end
  writer.join();
  std::string expected;
  for (int i = 0; i < 10; ++i) expected += "0123456789";
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 100), expected);
}

TEST(SystemIo, ADescriptorNeverOpenClosesWithoutError) {
  EXPECT_EQ(close_file(-1), 0);
}

TEST(SystemIo, APipeCannotBePositioned) {
  Pipe pipe;
  EXPECT_FALSE(seek_to(pipe.fds[0], 68));
}

}  // namespace
}  // namespace msbdump
