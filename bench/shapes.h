// The archive shapes the benchmarks measure, built by the project's own
// archive writer (deterministic: the same bytes on every run).
//
//   short      short user-interface messages, mostly multi-byte UTF-8, a
//              few with line breaks (1 to 200 bytes, about 38 on average,
//              about 11 per block)
//   realistic  texts of 10 to 200 bytes in several encodings, a few line
//              breaks, packed as full as the layout allows
//   dense      84 entries per block, every text empty: the most lines per byte
//   escapes    one 490-byte text per block, a third of it line feeds
//   amplified  84 entries per block alternating between the whole block and
//              nothing (42 texts of 512 bytes, the records' own bytes): the
//              most output per byte read

#ifndef MSBDUMP_BENCH_SHAPES_H_
#define MSBDUMP_BENCH_SHAPES_H_

#include <string>
#include <vector>

#include "support/archive_writer.h"

namespace msbdump::bench {

struct Shape {
  std::string name;
  std::size_t blocks;  // in the full-size archive
};

const std::vector<Shape>& shapes();

// `blocks` blocks of the named shape, with no archive around them.
std::vector<testing::BlockBytes> make_shape_blocks(const std::string& name,
                                                   std::size_t blocks);

}  // namespace msbdump::bench

#endif  // MSBDUMP_BENCH_SHAPES_H_
