/*
 * FileSink keeps the error of its latest write or close for failure_reason(), and OutputBuffer
 * sends its bytes through that sink on flush(), sending nothing more once a write has failed.
 */
#include "output_buffer.h"

#include <cstring>

#include "system_io.h"

namespace msbdump {

bool FileSink::write(const char* data, std::size_t size) {
  error_ = write_fully(fd_, data, size);
  return error_ == 0;
}

bool FileSink::close() {
  error_ = close_file(fd_);
  return error_ == 0;
}

const char* FileSink::failure_reason() const {
  return error_ != 0 ? error_text(error_) : "";
}

void OutputBuffer::write(std::string_view text) {
  char* at = reserve(text.size());
  std::memcpy(at, text.data(), text.size());
  commit(at + text.size());
}

bool OutputBuffer::flush() {
  const auto size = static_cast<std::size_t>(next_ - storage_.data());
  if (!failed_ && size > 0 && !sink_.write(storage_.data(), size)) {
    failed_ = true;
  }
  // Reset even after a failure, so buffered bytes are dropped and reserve() still gets full room.
  next_ = storage_.data();
  return !failed_;
}

}  // namespace msbdump
