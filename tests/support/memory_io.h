// The listing's input and output held in memory, for the tests and the
// fuzzers: an archive read from a byte span, a listing collected in a
// string.

#ifndef MSBDUMP_TESTS_SUPPORT_MEMORY_IO_H_
#define MSBDUMP_TESTS_SUPPORT_MEMORY_IO_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "archive_source.h"
#include "output_buffer.h"

namespace msbdump {

// Reads archive bytes from memory. Like a file, it can be positioned past
// its end; the next read then comes up short.
class MemorySource final : public ArchiveSource {
 public:
  explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool seek(std::uint64_t position) override;
  std::size_t read(std::span<std::uint8_t> into) override;

 private:
  std::span<const std::uint8_t> bytes_;
  std::uint64_t position_ = 0;
};

// Collects everything written, and never fails.
class StringSink final : public OutputSink {
 public:
  bool write(const char* data, std::size_t size) override {
    text.append(data, size);
    return true;
  }
  std::string text;
};

}  // namespace msbdump

#endif  // MSBDUMP_TESTS_SUPPORT_MEMORY_IO_H_
