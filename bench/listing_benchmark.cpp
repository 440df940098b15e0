// The listing core alone, block by block into memory: bytes of listing per
// second for each shape.

#include <benchmark/benchmark.h>

#include <algorithm>

#include "block_listing.h"
#include "shapes.h"

namespace {

// Counts the bytes the listing writes and throws them away; DoNotOptimize stops the compiler from
// dropping the writes as unused. It always returns true, so the output buffer never sees a
// failure.
class NullSink final : public msbdump::OutputSink {
 public:
  bool write(const char* data, std::size_t size) override {
    benchmark::DoNotOptimize(data);
    written += size;
    return true;
  }
  std::size_t written = 0;
};

// Builds 256 blocks of the named shape once, outside the timed loop, then lists every block on
// each iteration into one OutputBuffer. The reported rate is the listing bytes written over all
// iterations.
void list_shape(benchmark::State& state, const std::string& shape) {
  // The blocks back to back, as msbdump reads them, and padding after.
  const auto raw = msbdump::bench::make_shape_blocks(shape, 256);
  // kListingReadPadding zeroed bytes follow the last block, because list_block may read that far
  // past a block's end.
  std::vector<std::uint8_t> blocks(raw.size() * msbdump::kBlockSize +
                                   msbdump::kListingReadPadding);
  for (std::size_t i = 0; i < raw.size(); ++i) {
    std::copy(raw[i].begin(), raw[i].end(),
              blocks.begin() + static_cast<long>(i * msbdump::kBlockSize));
  }
  NullSink sink;
  msbdump::OutputBuffer out(sink);
  for (auto _ : state) {
    for (std::size_t i = 0; i < raw.size(); ++i) {
      msbdump::list_block(blocks.data() + i * msbdump::kBlockSize, out);
    }
  }
  // Flushing here moves the bytes still held in the buffer into written before the total is
  // reported.
  out.flush();
  state.SetBytesProcessed(static_cast<std::int64_t>(sink.written));
}

}  // namespace

BENCHMARK_CAPTURE(list_shape, short, std::string("short"));
BENCHMARK_CAPTURE(list_shape, realistic, std::string("realistic"));
BENCHMARK_CAPTURE(list_shape, dense, std::string("dense"));
BENCHMARK_CAPTURE(list_shape, escapes, std::string("escapes"));
BENCHMARK_CAPTURE(list_shape, amplified, std::string("amplified"));

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Records which text copier list_block picked, so a fall-back to a narrower copier shows next to
  // the numbers.
  benchmark::AddCustomContext("text copier", msbdump::text_copier_name());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
