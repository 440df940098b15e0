// POSIX: open, lseek, read, write, poll and close on descriptors. Built
// with _FILE_OFFSET_BITS=64 (src/CMakeLists.txt), so that open and fstat
// accept a file of any size on 32-bit hosts too.

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "system_io.h"

namespace msbdump {

int open_for_reading(const PathChar* path) {
  int fd = -1;
  // Without O_NONBLOCK, opening a FIFO waits for a writer, possibly for
  // ever; with it the open returns at once, and the FIFO then fails where
  // every stream that cannot be positioned does.
  do {
    fd = ::open(path, O_RDONLY | O_NOCTTY | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  // Linux opens directories for reading; msbdump refuses them here, as
  // Windows does, rather than failing a read later.
  struct stat status {};
  const int flags = ::fcntl(fd, F_GETFL);
  if (::fstat(fd, &status) != 0 || S_ISDIR(status.st_mode) || flags < 0 ||
      ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    (void)::close(fd);
    return -1;
  }
  return fd;
}

bool seek_to(int fd, std::uint64_t position) {
  if (position > static_cast<std::uint64_t>(INT64_MAX)) return false;
  return ::lseek(fd, static_cast<off_t>(position), SEEK_SET) >= 0;
}

std::size_t read_fully(int fd, std::uint8_t* into, std::size_t size) {
  std::size_t arrived = 0;
  while (arrived < size) {
    const ssize_t got = ::read(fd, into + arrived, size - arrived);
    if (got > 0) {
      arrived += static_cast<std::size_t>(got);
    } else if (got == 0 || errno != EINTR) {
      break;  // end of file, or a read error
    }
  }
  return arrived;
}

namespace {

// Waits until a non-blocking `fd` takes more bytes. Returns 0 or the error.
int wait_until_writable(int fd) {
  pollfd watched{fd, POLLOUT, 0};
  while (::poll(&watched, 1, -1) < 0) {
    if (errno != EINTR) return errno;
  }
  // POLLERR or POLLHUP: the next write says what went wrong.
  return 0;
}

}  // namespace

int write_fully(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written > 0) {
      data += written;
      size -= static_cast<std::size_t>(written);
    } else if (written == 0) {
      return ENOSPC;  // no progress and no error: as good as full
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      // A parent left the output non-blocking; the reader is slow, not gone.
      if (const int error = wait_until_writable(fd); error != 0) return error;
    } else if (errno != EINTR) {
      return errno;
    }
  }
  return 0;
}

int close_file(int fd) {
  // Not retried on EINTR: on Linux the descriptor is closed either way.
  if (::close(fd) == 0 || errno == EBADF) return 0;
  return errno;
}

const char* error_text(int error) { return std::strerror(error); }

}  // namespace msbdump
