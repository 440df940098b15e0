/*
 * Chooses the text copier behind list_block. The baseline runs list_block_with over NativeChunk.
 * When the AVX2 variant is built, the processor is checked once during static initialization and
 * the result decides the copier for every block.
 */
#include "block_listing.h"

#include "block_listing_lines.h"

namespace msbdump {
namespace {

struct BaselineCopier {
  static char* copy(char* out, const std::uint8_t* text, std::size_t length) {
    return escape_text_with<NativeChunk>(out, text, length);
  }
};

#ifdef MSBDUMP_HAVE_AVX2_VARIANT
const bool kUseAvx2 = cpu_has_avx2();
#endif

}  // namespace

void list_block_baseline(const std::uint8_t* block, OutputBuffer& out) {
  list_block_with<BaselineCopier>(block, out);
}

void list_block(const std::uint8_t* block, OutputBuffer& out) {
#ifdef MSBDUMP_HAVE_AVX2_VARIANT
  if (kUseAvx2) {
    list_block_avx2(block, out);
    return;
  }
#endif
  list_block_baseline(block, out);
}

// Reports the same choice that list_block makes from kUseAvx2 and the build flags.
const char* text_copier_name() {
#ifdef MSBDUMP_HAVE_AVX2_VARIANT
  if (kUseAvx2) return "AVX2";
#endif
#ifdef MSBDUMP_HAVE_SSE2
  return "SSE2";
#else
  return "8-byte words";
#endif
}

}  // namespace msbdump
