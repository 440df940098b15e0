// Where the archive's bytes come from: a file (the tests and fuzzers also
// read archives from memory, tests/support/memory_io.h).

#ifndef MSBDUMP_ARCHIVE_SOURCE_H_
#define MSBDUMP_ARCHIVE_SOURCE_H_

#include <cstddef>
#include <cstdint>
#include <span>

namespace msbdump {

class ArchiveSource {
 public:
  virtual ~ArchiveSource() = default;
  // Moves to `position` bytes from the start. A position past the end is
  // accepted (the next read comes up short); false only when the source
  // cannot be positioned at all.
  virtual bool seek(std::uint64_t position) = 0;
  // Reads up to into.size() bytes and returns how many arrived: fewer only
  // at the end of the archive or on a read error.
  virtual std::size_t read(std::span<std::uint8_t> into) = 0;
};

// Reads an open file descriptor, with no buffering of its own: each read
// asks the system for exactly the bytes the walk wants, so nothing after
// the last block is ever read. The descriptor stays the caller's.
class FileSource final : public ArchiveSource {
 public:
  explicit FileSource(int fd) : fd_(fd) {}
  bool seek(std::uint64_t position) override;
  std::size_t read(std::span<std::uint8_t> into) override;

 private:
  int fd_;
};

}  // namespace msbdump

#endif  // MSBDUMP_ARCHIVE_SOURCE_H_
