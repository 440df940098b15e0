// The messages of the bundled sample archive, examples/sample.msb.

#ifndef MSBDUMP_TESTS_SAMPLE_ARCHIVE_H_
#define MSBDUMP_TESTS_SAMPLE_ARCHIVE_H_

#include <vector>

#include "support/archive_writer.h"

namespace msbdump::testing {

std::vector<Message> sample_messages();

}  // namespace msbdump::testing

#endif  // MSBDUMP_TESTS_SAMPLE_ARCHIVE_H_
