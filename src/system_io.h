// The few calls msbdump makes to the operating system: open, position and
// read the archive, write standard output and close it. POSIX and Windows
// (its C runtime's descriptor calls) each implement them in a file of their
// own; everything else in msbdump is plain C++.
//
// Failures come back as values, never as exceptions, in the form each call
// needs: the open descriptor or -1, true or false for a position, the count
// of bytes that arrived (a failed read just ends the count early: msbdump
// reports every short read the same way), and for the two calls whose
// failure msbdump describes, writing and closing the listing, the errno
// value itself, 0 for none.

#ifndef MSBDUMP_SYSTEM_IO_H_
#define MSBDUMP_SYSTEM_IO_H_

#include <cstddef>
#include <cstdint>

namespace msbdump {

// The character type of command-line arguments and file names: wide on
// Windows, so that names outside the ANSI code page open.
#ifdef _WIN32
using PathChar = wchar_t;
#else
using PathChar = char;
#endif

inline constexpr int kStandardInput = 0;
inline constexpr int kStandardOutput = 1;
inline constexpr int kStandardError = 2;

// Opens `path` for reading in binary mode. Returns the descriptor, or -1 if
// it cannot be opened or is a directory (checked on the opened file itself).
int open_for_reading(const PathChar* path);

// Moves `fd` to `position` bytes from the start. A position past the end is
// accepted; false only if the file cannot be positioned (a pipe).
bool seek_to(int fd, std::uint64_t position);

// Reads until `size` bytes have arrived, the file ends or a read fails, and
// returns how many arrived. Interrupted reads are retried.
std::size_t read_fully(int fd, std::uint8_t* into, std::size_t size);

// Writes all `size` bytes, continuing after partial writes and interrupted
// ones, and waiting for room when `fd` is non-blocking and full; a Windows
// console gets them in pieces it accepts. Returns 0, or the error that
// stopped it (nothing more is written after that): EPIPE for a pipe whose
// reader has gone, on Windows too.
int write_fully(int fd, const char* data, std::size_t size);

// Closes `fd` and returns 0 or the error close reported; a descriptor that
// was never open (EBADF) is not an error.
int close_file(int fd);

// The system's text for `error`.
const char* error_text(int error);

#ifdef _WIN32
// Whether `fd` is a console, which takes writes of at most
// kLargestConsoleWrite bytes (write_in_pieces.h). Files, pipes and the NUL
// device are not.
bool is_console(int fd);
#endif

}  // namespace msbdump

#endif  // MSBDUMP_SYSTEM_IO_H_
