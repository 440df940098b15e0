// The program: takes the archive's path, lists it on standard output and
// reports the first failure.
//
// Messages (standard output, each followed by the platform's line ending
// unless said otherwise):
//   "use .msb file name as first argument"  no path given          exit 2
//   "cannot open this file"                 missing, unreadable or
//                                           a directory             exit 1
//   "something wrong"                       the archive is short, has
//                                           no blocks, or cannot be
//                                           positioned              exit 1
//                                           (no line ending when the
//                                           index region's position
//                                           is refused)
// A listing that cannot be written, up to and including the close of
// standard output, stops the run with one line on standard error,
// "msbdump: cannot write the listing: <reason>", and exit 3.

#ifndef MSBDUMP_DRIVER_H_
#define MSBDUMP_DRIVER_H_

#include "system_io.h"

namespace msbdump {

enum ExitStatus : int {
  kExitListed = 0,
  kExitArchiveUnlisted = 1,
  kExitUsage = 2,
  kExitOutputFailed = 3,
};

// `archive_path` is the first command-line argument, or null if there was
// none. The listing and messages go to descriptor `out`, which run() closes;
// the one output-failure line goes to `err`.
int run(const PathChar* archive_path, int out, int err);

}  // namespace msbdump

#endif  // MSBDUMP_DRIVER_H_
