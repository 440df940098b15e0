// The operating system's calls behind system_io.h (POSIX), each on the kind
// of descriptor where it has to do more than one plain call.

#include "system_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "test_pattern.h"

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

TEST(SystemIo, OpensFilesAndFifosButNotDirectoriesOrMissingOnes) {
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

  // A FIFO that no one writes opens at once (SIGALRM's default action ends
  // the test if it waits), blocking like any other archive, and then fails
  // where it cannot be positioned.
  const fs::path fifo = dir / "fifo.msb";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  alarm(10);
  const int fifo_fd = open_for_reading(fifo.c_str());
  alarm(0);
  ASSERT_GE(fifo_fd, 0);
  EXPECT_EQ(fcntl(fifo_fd, F_GETFL) & O_NONBLOCK, 0);
  EXPECT_FALSE(seek_to(fifo_fd, 68));
  EXPECT_EQ(close_file(fifo_fd), 0);
  fs::remove_all(dir);
}

// In the two tests below a timer's signal plays the other end of a pipe:
// each tick, its handler moves one piece. (Not a thread or a forked
// process: qemu-i386 runs neither for a 32-bit x86 program.) The handler is
// installed without SA_RESTART, so a tick also interrupts the call under
// test, which has to carry on.
class Ticker {
 public:
  explicit Ticker(void (*on_tick)(int)) {
    struct sigaction action {};
    action.sa_handler = on_tick;
    sigemptyset(&action.sa_mask);
    EXPECT_EQ(sigaction(SIGALRM, &action, &previous_), 0);
    const itimerval every{{0, 500}, {0, 500}};  // half a millisecond
    EXPECT_EQ(setitimer(ITIMER_REAL, &every, nullptr), 0);
  }
  ~Ticker() {
    const itimerval off{};
    setitimer(ITIMER_REAL, &off, nullptr);
    sigaction(SIGALRM, &previous_, nullptr);
  }
  Ticker(const Ticker&) = delete;
  Ticker& operator=(const Ticker&) = delete;

 private:
  struct sigaction previous_ {};
};

// What the slow reader's handler has taken out of the pipe.
constexpr std::size_t kSent = std::size_t{1} << 20;
char g_received[kSent];
volatile std::size_t g_received_size = 0;
int g_reader_fd = -1;

void read_a_piece(int) {
  const int saved_errno = errno;
  const std::size_t room = kSent - g_received_size;
  const ssize_t got = read(g_reader_fd, g_received + g_received_size,
                           room < 4096 ? room : 4096);
  if (got > 0)
    g_received_size = g_received_size + static_cast<std::size_t>(got);
  errno = saved_errno;
}

// A full pipe makes write() wait and return part of what it was given when
// a tick interrupts it, or with O_NONBLOCK fail with EAGAIN: write_fully()
// must carry on each time and deliver every byte, in order.
TEST(SystemIo, WritesEverythingIntoAFullPipe) {
  const std::string sent = test_pattern(kSent);
  for (const bool non_blocking : {true, false}) {
    Pipe pipe;
    if (non_blocking) {
      ASSERT_EQ(fcntl(pipe.fds[1], F_SETFL, O_NONBLOCK), 0);
    }
    ASSERT_EQ(fcntl(pipe.fds[0], F_SETFL, O_NONBLOCK), 0);  // the handler's
    g_reader_fd = pipe.fds[0];
    g_received_size = 0;
    int error = 0;
    {
      const Ticker slow_reader(&read_a_piece);
      error = write_fully(pipe.fds[1], sent.data(), sent.size());
    }
    EXPECT_EQ(error, 0) << error_text(error);
    // What the handler has not yet taken is all that is left.
    pipe.close_end(1);
    std::size_t size = g_received_size;
    for (ssize_t got = 1; got > 0 && size < kSent;) {
      got = read(pipe.fds[0], g_received + size, kSent - size);
      if (got > 0) size += static_cast<std::size_t>(got);
    }
    g_received_size = size;
    EXPECT_TRUE(std::string(g_received, g_received_size) == sent)
        << (non_blocking ? "non-blocking: " : "blocking: ") << g_received_size
        << " of " << kSent << " bytes";
  }
}

TEST(SystemIo, AWriteWithNoReaderReportsItsError) {
  Pipe pipe;
  pipe.close_end(0);
  const auto previous = signal(SIGPIPE, SIG_IGN);
  EXPECT_EQ(write_fully(pipe.fds[1], "x", 1), EPIPE);
  (void)signal(SIGPIPE, previous);
  EXPECT_STREQ(error_text(EPIPE), std::strerror(EPIPE));
}

// What the slow writer's handler puts into the pipe: ten pieces, then the
// end.
int g_writer_fd = -1;
volatile int g_pieces_written = 0;

void write_a_piece(int) {
  const int saved_errno = errno;
  if (g_pieces_written < 10) {
    if (write(g_writer_fd, "0123456789", 10) == 10) {
      g_pieces_written = g_pieces_written + 1;
    }
  } else if (g_writer_fd >= 0) {
    close(g_writer_fd);
    g_writer_fd = -1;
  }
  errno = saved_errno;
}

// A pipe hands over what its writer has written so far: read_fully() goes
// on, through interrupted and partial reads, until all it asked for has
// come or the writer is done.
TEST(SystemIo, ReadsAcrossPartialReadsToTheEnd) {
  Pipe pipe;
  g_writer_fd = pipe.fds[1];
  pipe.fds[1] = -1;  // the handler closes it
  g_pieces_written = 0;
  std::uint8_t buffer[150] = {};
  {
    const Ticker slow_writer(&write_a_piece);
    EXPECT_EQ(read_fully(pipe.fds[0], buffer, 60), 60u);
    EXPECT_EQ(read_fully(pipe.fds[0], buffer + 60, 90), 40u);  // then the end
  }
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
