// Buffered output for the listing and the messages.
//
// The listing writes straight into the buffer (reserve, then commit); full
// buffers go to an OutputSink in large writes. The first failed write is
// remembered: from then on nothing more is sent, and the caller stops at
// its next check of failed().

#ifndef MSBDUMP_OUTPUT_BUFFER_H_
#define MSBDUMP_OUTPUT_BUFFER_H_

#include <array>
#include <cstddef>
#include <string_view>

namespace msbdump {

class OutputSink {
 public:
  virtual ~OutputSink() = default;
  // Writes all `size` bytes; false if they could not all be written.
  virtual bool write(const char* data, std::size_t size) = 0;
};

// Writes to a file descriptor (standard output), straight from the
// OutputBuffer's memory.
class FileSink final : public OutputSink {
 public:
  explicit FileSink(int fd) : fd_(fd) {}
  bool write(const char* data, std::size_t size) override;
  // Closes the descriptor. False if that fails: some file systems (NFS, or
  // a quota) report a failed write only then.
  bool close();
  // The system's reason for the failure, or "" if there was none.
  const char* failure_reason() const;

 private:
  int fd_;
  int error_ = 0;
};

class OutputBuffer {
 public:
  // Room for the most one block can produce (88 KiB, reserved whole), and
  // writes of about 40 KiB: less than a pipe holds (64 KiB on Linux), so a
  // write into a pipe seldom waits for the reader, yet few system calls.
  static constexpr std::size_t kCapacity = std::size_t{128} * 1024;

  explicit OutputBuffer(OutputSink& sink)
      : sink_(sink), next_(storage_.data()), limit_(next_ + kCapacity) {}
  // The buffer points into itself.
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  // Returns room for at least `size` bytes (size <= kCapacity). Write into
  // it and hand the end of what was written to commit().
  char* reserve(std::size_t size) {
    // After a failure flush() drops the bytes unsent; the caller is about to
    // stop anyway.
    if (static_cast<std::size_t>(limit_ - next_) < size) flush();
    return next_;
  }
  void commit(char* end) { next_ = end; }

  void write(std::string_view text);
  // Sends everything buffered. False once any write has failed.
  bool flush();
  bool failed() const { return failed_; }

 private:
  OutputSink& sink_;
  // Part of the object, so that there is nothing to allocate (and nothing
  // that could fail); zeroed, and so touched, up front: the memory in use is
  // then the same for every archive, large or small.
  std::array<char, kCapacity> storage_{};
  char* next_;
  char* limit_;
  bool failed_ = false;
};

}  // namespace msbdump

#endif  // MSBDUMP_OUTPUT_BUFFER_H_
