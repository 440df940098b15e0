// Windows: the C runtime's descriptor calls (_wopen, _lseeki64, _read,
// _write, _close), in binary mode, and GetConsoleMode to tell a console.

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

// Only what GetConsoleMode needs.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "system_io.h"
#include "write_in_pieces.h"

namespace msbdump {

namespace {

std::size_t capped(std::size_t size) {
  return size < kLargestTransfer ? size : kLargestTransfer;
}

}  // namespace

// Only a console handle has a console mode; files, pipes and the NUL
// device (which _isatty calls a terminal) do not.
bool is_console(int fd) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the C runtime's own contract
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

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
  return write_in_pieces(data, size, largest_write(is_console(fd)),
                         [fd](const char* piece, std::size_t piece_size) {
                           return _write(fd, piece,
                                         static_cast<unsigned>(piece_size));
                         });
}

int close_file(int fd) {
  if (_close(fd) == 0 || errno == EBADF) return 0;
  return errno;
}

const char* error_text(int error) { return std::strerror(error); }

}  // namespace msbdump
