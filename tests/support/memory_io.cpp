/*
 * Serves archive bytes from a span: seek only moves a position, and read copies whatever lies
 * between that position and the span's end.
 */
#include "support/memory_io.h"

#include <algorithm>
#include <cstring>

namespace msbdump {

bool MemorySource::seek(std::uint64_t position) {
  position_ = position;
  return true;
}

std::size_t MemorySource::read(std::span<std::uint8_t> into) {
  const std::uint64_t available =
      position_ < bytes_.size() ? bytes_.size() - position_ : 0;
  const auto arrived =
      static_cast<std::size_t>(std::min<std::uint64_t>(available, into.size()));
  // The copy is skipped when nothing arrives; past the end, read returns 0.
  if (arrived > 0) std::memcpy(into.data(), bytes_.data() + position_, arrived);
  position_ += arrived;
  return arrived;
}

}  // namespace msbdump
