// Windows: the C runtime's descriptor calls (_wopen, _lseeki64, _read,
// _write, _close), in binary mode; GetConsoleMode to tell a console, and
// GetFileType to tell a pipe whose reader has gone.

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

// Only what GetConsoleMode and GetFileType need.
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

HANDLE handle_of(int fd) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the C runtime's own contract
  return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

// Whether a write to a pipe that the C runtime failed with EINVAL, a wrong
// argument, failed because the pipe's reader has gone. Windows has no
// SIGPIPE and says so with an error the C runtime knows no errno for:
// ERROR_NO_DATA ("the pipe is being closed") once the reader has closed its
// end, ERROR_PIPE_NOT_CONNECTED once the pipe is disconnected (as Wine also
// reports a Linux pipe with no reader). Or with no error at all: when the
// reader leaves in the middle of a write, Wine's WriteFile reports the part
// that went through as a short success, which Wine's C runtime turns into
// EINVAL; nothing else cuts a write to a blocking pipe short.
bool reader_gone(DWORD last_error) {
  return last_error == ERROR_NO_DATA ||
         last_error == ERROR_PIPE_NOT_CONNECTED || last_error == ERROR_SUCCESS;
}

// _write on `fd`, with a pipe whose reader has gone called a broken pipe.
// Every other failure keeps its errno.
int write_some(int fd, const char* data, std::size_t size) {
  // The last error must be this write's, not one left from before.
  SetLastError(ERROR_SUCCESS);
  const int written = _write(fd, data, static_cast<unsigned>(size));
  if (written < 0 && errno == EINVAL && reader_gone(GetLastError()) &&
      GetFileType(handle_of(fd)) == FILE_TYPE_PIPE) {
    errno = EPIPE;
  }
  return written;
}

}  // namespace

// Only a console handle has a console mode; files, pipes and the NUL
// device (which _isatty calls a terminal) do not.
bool is_console(int fd) {
  const HANDLE handle = handle_of(fd);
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
                           return write_some(fd, piece, piece_size);
                         });
}

int close_file(int fd) {
  if (_close(fd) == 0 || errno == EBADF) return 0;
  return errno;
}

const char* error_text(int error) { return std::strerror(error); }

}  // namespace msbdump
