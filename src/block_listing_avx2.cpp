// The block listing with the AVX2 text copier. Only the code of this file
// is compiled for AVX2, and it runs only on processors that have it (see
// list_block()).
//
// AVX2 is switched on below, after every header whose code is shared with
// the rest of the program: those inline functions stay plain, and the
// listing's own code is compiled into msbdump::avx2 (see text_escape.h), so
// no AVX2 instruction can leak into code that runs everywhere. CI runs the
// tests on an x86-64 without AVX to prove it.
//
// The copier is the portable algorithm on 32-byte chunks, with one addition: a
// chunk crowded with line feeds is expanded 16 bytes per step with a byte
// shuffle instead of being patched at each line feed. A table, indexed by which
// of 8 bytes are line feeds, spreads the bytes apart to make room for the
// escapes, and a second table puts '\' 'n' into the gaps, at a cost that
// does not depend on how many line feeds there are.

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "always_inline.h"
#include "archive_format.h"
#include "block_listing.h"
#include "five_digits.h"
#include "output_buffer.h"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,bmi2,popcnt"))), \
                             apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,bmi2,popcnt")
#endif

#define MSBDUMP_ISA avx2
#include "block_listing_lines.h"

namespace msbdump {
namespace {

constexpr std::size_t kHalf = 8;          // bytes per table lookup
constexpr std::uint8_t kZeroLane = 0x80;  // a shuffle index that yields 0

struct Expansion {
  // For each of the (up to 16) output bytes: the input byte it copies, or
  // kZeroLane where an escape goes.
  std::array<std::array<std::uint8_t, 16>, 256> shuffle{};
  // The escape characters, at the places shuffle leaves zero.
  std::array<std::array<std::uint8_t, 16>, 256> escapes{};
};

constexpr Expansion make_expansion() {
  Expansion table;
  for (std::size_t line_feeds = 0; line_feeds < 256; ++line_feeds) {
    auto& shuffle = table.shuffle[line_feeds];
    auto& escapes = table.escapes[line_feeds];
    shuffle.fill(kZeroLane);
    std::size_t out = 0;
    for (std::size_t in = 0; in < kHalf; ++in) {
      if (((line_feeds >> in) & 1) != 0) {
        escapes[out++] = '\\';
        escapes[out++] = 'n';
      } else {
        shuffle[out++] = static_cast<std::uint8_t>(in);
      }
    }
  }
  return table;
}

constexpr Expansion kExpansion = make_expansion();

// Expands the first `valid` (1 to 16) of the 16 bytes at `text`, whose line
// feeds are the set bits of `line_feeds` (none past `valid`); returns the
// end of what it wrote.
inline char* expand16(char* out, const std::uint8_t* text,
                      std::uint32_t line_feeds, std::size_t valid) {
  const std::uint32_t low = line_feeds & 0xFF;
  const std::uint32_t high = line_feeds >> kHalf;

  // Both halves at once: the low 8 bytes in the low 128-bit lane, the high
  // 8 in the high lane (whose shuffle indices are moved up by 8).
  const __m256i both = _mm256_broadcastsi128_si256(
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(text)));
  const auto row = [](const std::array<std::uint8_t, 16>& entry) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(entry.data()));
  };
  const __m256i shuffle = _mm256_add_epi8(
      _mm256_set_m128i(row(kExpansion.shuffle[high]),
                       row(kExpansion.shuffle[low])),
      _mm256_set_m128i(_mm_set1_epi8(kHalf), _mm_setzero_si128()));
  const __m256i escapes = _mm256_set_m128i(row(kExpansion.escapes[high]),
                                           row(kExpansion.escapes[low]));
  const __m256i expanded =
      _mm256_or_si256(_mm256_shuffle_epi8(both, shuffle), escapes);

  const std::size_t valid_low = valid < kHalf ? valid : kHalf;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                   _mm256_castsi256_si128(expanded));
  out += valid_low + static_cast<unsigned>(std::popcount(low));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                   _mm256_extracti128_si256(expanded, 1));
  return out + (valid - valid_low) + static_cast<unsigned>(std::popcount(high));
}

struct Avx2Chunk : LaneBitMask {
  using Value = __m256i;
  static constexpr std::size_t kWidth = 32;
  // Past this many line feeds in a chunk, expanding beats patching.
  static constexpr int kMostPatches = 6;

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
  static char* expand(char* out, const std::uint8_t* text, Mask line_feeds,
                      std::size_t lanes) {
    out = expand16(out, text, line_feeds & 0xFFFF, lanes < 16 ? lanes : 16);
    if (lanes > 16)
      out = expand16(out, text + 16, line_feeds >> 16, lanes - 16);
    return out;
  }
};

// The first `count` (at most 64) bits of `bits`.
inline std::uint64_t first_bits(std::uint64_t bits, std::size_t count) {
#ifdef __x86_64__
  return _bzhi_u64(bits, static_cast<unsigned>(count));
#else
  return count < 64 ? bits & ((std::uint64_t{1} << count) - 1) : bits;
#endif
}

// Copies the `length` (1 to 64) bytes at `text`, which hold a line feed, a
// chunk at a time; out of the listing's loop, so that the loop keeps its
// values in registers.
[[gnu::noinline]] char* escape_window(char* out, const std::uint8_t* text,
                                      std::size_t length) {
  constexpr std::size_t kWidth = Avx2Chunk::kWidth;
  out = escape_chunk<Avx2Chunk>(out, text, std::min(length, kWidth));
  if (length > kWidth) {
    out = escape_chunk<Avx2Chunk>(out, text + kWidth, length - kWidth);
  }
  return out;
}

// A text longer than two chunks, by the general loop, out of the
// listing's loop.
[[gnu::noinline]] char* copy_long_text(char* out, const std::uint8_t* text,
                                       std::size_t length) {
  return escape_text_with<Avx2Chunk>(out, text, length);
}

// Most messages are short and have no line feed: a text of up to one chunk
// is loaded, compared, masked to its length and stored with no loop at all,
// and one of up to two chunks likewise. A line feed sends them to the chunk
// copier, and longer texts to the general loop, both out of line.
struct Avx2Copier {
  MSBDUMP_ALWAYS_INLINE static char* copy(char* out, const std::uint8_t* text,
                                          std::size_t length) {
    constexpr std::size_t kWidth = Avx2Chunk::kWidth;
    const __m256i first = Avx2Chunk::load(text);
    if (length <= kWidth) {
      const std::uint32_t line_feeds = _bzhi_u32(Avx2Chunk::line_feeds(first),
                                                 static_cast<unsigned>(length));
      Avx2Chunk::store(out, first);
      if (line_feeds == 0) return out + length;
    } else if (length <= 2 * kWidth) {
      const __m256i second = Avx2Chunk::load(text + kWidth);
      const std::uint64_t line_feeds =
          first_bits(Avx2Chunk::line_feeds(first) |
                         std::uint64_t{Avx2Chunk::line_feeds(second)} << kWidth,
                     length);
      Avx2Chunk::store(out, first);
      Avx2Chunk::store(out + kWidth, second);
      if (line_feeds == 0) return out + length;
    } else {
      return copy_long_text(out, text, length);
    }
    return escape_window(out, text, length);
  }
};

}  // namespace

void list_block_avx2(const std::uint8_t* block, OutputBuffer& out) {
  list_block_with<Avx2Copier>(block, out);
}

char* escape_text_avx2(char* out, const std::uint8_t* text,
                       std::size_t length) {
  return Avx2Copier::copy(out, text, length);
}

}  // namespace msbdump

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
