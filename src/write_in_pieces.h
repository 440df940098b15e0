// Writing a buffer whole through a call that may take only part of it, in
// pieces no larger than the output accepts. The Windows descriptor calls
// (system_io_windows.cpp) write this way; the code is portable, so that
// the tests run it on every platform.

#ifndef MSBDUMP_WRITE_IN_PIECES_H_
#define MSBDUMP_WRITE_IN_PIECES_H_

#include <cerrno>
#include <climits>
#include <cstddef>

namespace msbdump {

// The Windows C runtime's _read and _write take at most INT_MAX bytes at a
// time.
inline constexpr std::size_t kLargestTransfer = INT_MAX;
// A Windows 7 console refuses a single write larger than its buffer, which
// holds 64 KiB of UTF-16, with ENOMEM ("Not enough space"); 32,767 bytes
// always fit, whatever the code page makes of them.
inline constexpr std::size_t kLargestConsoleWrite = 32767;

// The largest piece one write may carry to a console, or to anything else
// (a file, a pipe), which takes large writes best.
constexpr std::size_t largest_write(bool to_console) {
  return to_console ? kLargestConsoleWrite : kLargestTransfer;
}

// Writes all `size` bytes at `data` through `write_some(piece, piece_size)`,
// which writes some of at most `largest` bytes and returns how many, or -1
// with errno set. Returns 0, or the error that stopped it; a call that
// writes nothing without an error counts as a full device, so that the loop
// cannot spin.
template <class WriteSome>
int write_in_pieces(const char* data, std::size_t size, std::size_t largest,
                    WriteSome&& write_some) {
  while (size > 0) {
    const int written = write_some(data, size < largest ? size : largest);
    if (written < 0) return errno;
    if (written == 0) return ENOSPC;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return 0;
}

}  // namespace msbdump

#endif  // MSBDUMP_WRITE_IN_PIECES_H_
