/*
 * FileSource passes each call straight to the descriptor helpers seek_to and read_fully.
 */
#include "archive_source.h"

#include "system_io.h"

namespace msbdump {

bool FileSource::seek(std::uint64_t position) { return seek_to(fd_, position); }

std::size_t FileSource::read(std::span<std::uint8_t> into) {
  return read_fully(fd_, into.data(), into.size());
}

}  // namespace msbdump
