#include "driver.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "archive_source.h"
#include "archive_walk.h"
#include "block_listing.h"
#include "output_buffer.h"

namespace msbdump {
namespace {

constexpr std::string_view kUsage = "use .msb file name as first argument";
constexpr std::string_view kCannotOpen = "cannot open this file";
constexpr std::string_view kSomethingWrong = "something wrong";
constexpr std::string_view kCannotWrite = "msbdump: cannot write the listing: ";

void write_line(OutputBuffer& out, std::string_view text) {
  out.write(text);
  out.write(kNewline);
}

// Lists the archive at `path` into `listing`; returns the exit status.
int list_file(const PathChar* path, OutputBuffer& listing) {
  const int fd = open_for_reading(path);
  if (fd < 0) {
    write_line(listing, kCannotOpen);
    return kExitArchiveUnlisted;
  }
  FileSource source(fd);
  const WalkResult result = list_archive(source, listing);
  // The archive is only read: closing it has nothing left to lose.
  (void)close_file(fd);
  switch (result) {
    case WalkResult::kListed:
    case WalkResult::kOutputFailed:  // reported by the caller
      return kExitListed;
    case WalkResult::kIndexUnpositioned:
      // The one message that has always come without a line ending; scripts
      // that read it may count on that.
      listing.write(kSomethingWrong);
      return kExitArchiveUnlisted;
    case WalkResult::kHeaderUnpositioned:
    case WalkResult::kHeaderShort:
    case WalkResult::kNoBlocks:
    case WalkResult::kIndexShort:
    case WalkResult::kBlockShort:
      break;
  }
  write_line(listing, kSomethingWrong);
  return kExitArchiveUnlisted;
}

}  // namespace

int run(const PathChar* archive_path, int out, int err) {
  FileSink sink(out);
  OutputBuffer listing(sink);

  int status = kExitUsage;
  if (archive_path == nullptr) {
    write_line(listing, kUsage);
  } else {
    status = list_file(archive_path, listing);
  }

  // Closing standard output is its last write: a failure that shows only
  // then is a failed listing too.
  if (!listing.flush() || !sink.close()) {
    // One write, so that the line arrives whole.
    std::array<char, 256> message{};
    std::size_t size = 0;
    for (const std::string_view part :
         {kCannotWrite, std::string_view(sink.failure_reason()),
          std::string_view("\n")}) {
      const std::size_t taken = std::min(part.size(), message.size() - size);
      std::memcpy(message.data() + size, part.data(), taken);
      size += taken;
    }
    // Nothing is left to do if even this fails.
    (void)write_fully(err, message.data(), size);
    return kExitOutputFailed;
  }
  return status;
}

}  // namespace msbdump
