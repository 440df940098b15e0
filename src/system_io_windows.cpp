// Windows: the C runtime's descriptor calls (_wopen, _lseeki64, _read,
// _write, _close), in binary mode.

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "system_io.h"

namespace msbdump {

namespace {

// _read and _write take at most INT_MAX bytes at a time.
constexpr std::size_t kLargestTransfer = INT_MAX;

std::size_t capped(std::size_t size) {
  return size < kLargestTransfer ? size : kLargestTransfer;
}

}  // namespace

int open_for_reading(const PathChar* path) {
  const int fd = _wopen(path, _O_RDONLY | _O_BINARY);
  if (fd < 0) return -1;
  struct _stat64 status {};
  if (_fstat64(fd, &status) != 0 || (status.st_mode & _S_IFDIR) != 0) {
    (void)_close(fd);
    return -1;
  }
  return fd;
}

bool seek_to(int fd, std::uint64_t position) {
  if (position > static_cast<std::uint64_t>(INT64_MAX)) return false;
  return _lseeki64(fd, static_cast<__int64>(position), SEEK_SET) >= 0;
}

std::size_t read_fully(int fd, std::uint8_t* into, std::size_t size) {
  std::size_t arrived = 0;
  while (arrived < size) {
    const int got = _read(fd, into + arrived,
                          static_cast<unsigned>(capped(size - arrived)));
    if (got <= 0) break;  // end of file, or a read error
    arrived += static_cast<std::size_t>(got);
  }
  return arrived;
}

int write_fully(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const int written = _write(fd, data, static_cast<unsigned>(capped(size)));
    if (written < 0) return errno;
    if (written == 0) return ENOSPC;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return 0;
}

int close_file(int fd) {
  if (_close(fd) == 0 || errno == EBADF) return 0;
  return errno;
}

const char* error_text(int error) { return std::strerror(error); }

}  // namespace msbdump
