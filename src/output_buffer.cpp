#include "output_buffer.h"

#include <cerrno>
#include <cstring>

namespace msbdump {

bool FileSink::write(const char* data, std::size_t size) {
  errno = 0;
  if (std::fwrite(data, 1, size, stream_) == size) return true;
  const int error = errno;
  failure_reason_ = error != 0 ? std::strerror(error) : "write failed";
  return false;
}

OutputBuffer::OutputBuffer(OutputSink& sink)
    : sink_(sink),
      // Zeroed, and so touched, up front: the memory in use is then the
      // same for every archive, large or small.
      storage_(std::make_unique<char[]>(kCapacity)),
      next_(storage_.get()),
      limit_(storage_.get() + kCapacity) {}

void OutputBuffer::write(std::string_view text) {
  char* at = reserve(text.size());
  std::memcpy(at, text.data(), text.size());
  commit(at + text.size());
}

bool OutputBuffer::flush() {
  const auto size = static_cast<std::size_t>(next_ - storage_.get());
  if (!failed_ && size > 0 && !sink_.write(storage_.get(), size)) {
    failed_ = true;
  }
  next_ = storage_.get();
  return !failed_;
}

}  // namespace msbdump
