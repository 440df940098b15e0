#include "archive_source.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace msbdump {

bool FileSource::seek(std::uint64_t position) {
  // The archive's positions are all small; anything beyond long is refused
  // rather than truncated.
  if (position > static_cast<std::uint64_t>(LONG_MAX)) return false;
  return std::fseek(stream_, static_cast<long>(position), SEEK_SET) == 0;
}

std::size_t FileSource::read(std::span<std::uint8_t> into) {
  return std::fread(into.data(), 1, into.size(), stream_);
}

bool MemorySource::seek(std::uint64_t position) {
  position_ = position;
  return true;
}

std::size_t MemorySource::read(std::span<std::uint8_t> into) {
  const std::uint64_t available =
      position_ < bytes_.size() ? bytes_.size() - position_ : 0;
  const auto arrived =
      static_cast<std::size_t>(std::min<std::uint64_t>(available, into.size()));
  if (arrived > 0) std::memcpy(into.data(), bytes_.data() + position_, arrived);
  position_ += arrived;
  return arrived;
}

}  // namespace msbdump
