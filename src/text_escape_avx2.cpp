// The AVX2 text copier. This file alone is compiled with AVX2 enabled, and
// its code runs only on processors that have it (see escape_text()).

#include <immintrin.h>

#include "text_escape.h"

namespace msbdump {
namespace {

struct Avx2Chunk {
  using Value = __m256i;
  // One bit per byte lane, set where the lane holds a line feed.
  using Mask = std::uint32_t;
  static constexpr std::size_t kWidth = 32;

  static Value load(const std::uint8_t* from) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
  }
  static void store(char* to, Value value) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), value);
  }
  static bool any_line_feed(Value a, Value b) {
    const __m256i line_feed = _mm256_set1_epi8(static_cast<char>(kLineFeed));
    const __m256i found = _mm256_or_si256(_mm256_cmpeq_epi8(a, line_feed),
                                          _mm256_cmpeq_epi8(b, line_feed));
    return _mm256_movemask_epi8(found) != 0;
  }
  static Mask line_feeds(Value value) {
    const __m256i line_feed = _mm256_set1_epi8(static_cast<char>(kLineFeed));
    return static_cast<Mask>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(value, line_feed)));
  }
  static Mask first_lanes(Mask mask, std::size_t lanes) {
    return mask & ((Mask{1} << lanes) - 1);  // lanes < kWidth
  }
  static std::size_t first(Mask mask) {
    return static_cast<unsigned>(std::countr_zero(mask));
  }
};

}  // namespace

char* escape_text_avx2(char* out, const std::uint8_t* text,
                       std::size_t length) {
  return escape_text_with<Avx2Chunk>(out, text, length);
}

}  // namespace msbdump
