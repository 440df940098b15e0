#include "driver.h"

#include <memory>
#include <string_view>
#include <system_error>

#include "archive_source.h"
#include "archive_walk.h"
#include "output_buffer.h"

namespace msbdump {
namespace {

struct FileCloser {
  // The archive is only read: closing it has nothing left to lose.
  void operator()(std::FILE* stream) const { (void)std::fclose(stream); }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

// Opens the archive for binary reading, or returns null. A directory is
// refused here, as Windows already does, rather than failing a read later.
UniqueFile open_archive(const std::filesystem::path& path) {
#ifdef _WIN32
  UniqueFile file(_wfopen(path.c_str(), L"rb"));
#else
  UniqueFile file(std::fopen(path.c_str(), "rb"));
#endif
  std::error_code error;
  if (file && std::filesystem::is_directory(path, error)) file.reset();
  return file;
}

constexpr std::string_view kUsage = "use .msb file name as first argument";
constexpr std::string_view kCannotOpen = "cannot open this file";
constexpr std::string_view kSomethingWrong = "something wrong";

void write_line(OutputBuffer& out, std::string_view text) {
  out.write(text);
  out.write(kNewline);
}

}  // namespace

int run(const std::filesystem::path::value_type* archive_path, std::FILE* out,
        std::FILE* err) {
  FileSink sink(out);
  OutputBuffer listing(sink);

  int status = kExitListed;
  if (archive_path == nullptr) {
    write_line(listing, kUsage);
    status = kExitUsage;
  } else if (UniqueFile archive = open_archive(archive_path); !archive) {
    write_line(listing, kCannotOpen);
    status = kExitArchiveUnlisted;
  } else {
    FileSource source(archive.get());
    const WalkResult result = list_archive(source, listing);
    if (result == WalkResult::kIndexUnpositioned) {
      // The one message that has always come without a line ending; scripts
      // that read it may count on that.
      listing.write(kSomethingWrong);
      status = kExitArchiveUnlisted;
    } else if (result != WalkResult::kListed &&
               result != WalkResult::kOutputFailed) {
      write_line(listing, kSomethingWrong);
      status = kExitArchiveUnlisted;
    }
  }

  if (!listing.flush()) {
    // Nothing is left to do if even this fails.
    (void)std::fprintf(err, "msbdump: cannot write the listing: %s\n",
                       sink.failure_reason().c_str());
    return kExitOutputFailed;
  }
  return status;
}

}  // namespace msbdump
