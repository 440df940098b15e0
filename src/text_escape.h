// Copying a message text into the listing: every byte as it is, except the
// line feed 0x0A, which becomes the two characters '\' 'n'.
//
// The copier works a machine word ("chunk") at a time: it finds the line
// feeds in a chunk with one comparison, stores the whole chunk, and only
// steps back for the bytes around each line feed. The chunk types that
// share the algorithm: AVX2 (32 bytes, block_listing_avx2.cpp, chosen at run
// time on processors that have it), SSE2 (16 bytes, every x86-64 processor
// has it) and a portable 8-byte SWAR version for everything else. The tests
// run them all.
//
// Bounds, for every chunk type: the copier loads at most one chunk (32
// bytes) past the end of a text, and stores at most one chunk past the end
// of what it wrote; those bytes never reach the output.

#ifndef MSBDUMP_TEXT_ESCAPE_H_
#define MSBDUMP_TEXT_ESCAPE_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "always_inline.h"

#if defined(__SSE2__) || defined(_M_X64) || \
    (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define MSBDUMP_HAVE_SSE2 1
#include <emmintrin.h>
#endif

// Code compiled once for each instruction set that msbdump picks from at
// run time lives in a namespace of that set's own: msbdump::baseline here,
// msbdump::avx2 in the one file that defines MSBDUMP_ISA as avx2 before
// including this header. Otherwise the AVX2 file's copy of an inline
// function could be the one the linker keeps for the whole program, and
// crash a processor without AVX2.
#ifndef MSBDUMP_ISA
#define MSBDUMP_ISA baseline
#endif

namespace msbdump {
inline namespace MSBDUMP_ISA {

inline constexpr std::uint8_t kLineFeed = 0x0A;

// Bytes past the end of the source text that the copier may load (they
// never reach the output) ...
inline constexpr std::size_t kEscapeReadPadding = 32;
// ... and bytes past the end of the escaped text that it may overwrite.
inline constexpr std::size_t kEscapeWritePadding = 32;

// Upper bound on the bytes the copier writes for `length` source bytes,
// padding included.
constexpr std::size_t escaped_size_bound(std::size_t length) {
  return 2 * length + kEscapeWritePadding;
}

// 8 bytes in a 64-bit integer whose least significant byte is the first
// byte in memory, on any host.
struct SwarChunk {
  using Value = std::uint64_t;
  // One 0x80 bit in each byte lane that holds a line feed.
  using Mask = std::uint64_t;
  static constexpr std::size_t kWidth = 8;

  static Value load(const std::uint8_t* from) {
    Value value;
    std::memcpy(&value, from, sizeof value);
    return to_little_endian(value);
  }
  static void store(char* to, Value value) {
    value = to_little_endian(value);
    std::memcpy(to, &value, sizeof value);
  }
  // For the fast path: is there a line feed anywhere in these chunks?
  static bool any_line_feed(Value a, Value b) {
    return (line_feeds(a) | line_feeds(b)) != 0;
  }
  static Mask line_feeds(Value value) {
    constexpr Value kLow7 = 0x7F7F7F7F7F7F7F7FULL;
    const Value zero_where_line_feed = value ^ 0x0A0A0A0A0A0A0A0AULL;
    // Exact zero-byte test: a lane's top bit ends up set only if the lane
    // was zero (no borrow crosses lanes).
    return ~(((zero_where_line_feed & kLow7) + kLow7) | zero_where_line_feed |
             kLow7);
  }
  static Mask first_lanes(Mask mask, std::size_t lanes) {
    return mask & ((Mask{1} << (8 * lanes)) - 1);  // lanes < kWidth
  }
  static std::size_t first(Mask mask) {
    return static_cast<unsigned>(std::countr_zero(mask)) / 8;
  }

 private:
  static Value to_little_endian(Value value) {
    if constexpr (std::endian::native == std::endian::big) {
      Value swapped = 0;
      for (std::size_t i = 0; i < kWidth; ++i) {
        swapped = (swapped << 8) | ((value >> (8 * i)) & 0xFF);
      }
      return swapped;
    }
    return value;
  }
};

// The mask of the vector chunks, as compare-and-movemask gives it: one bit
// per byte lane, set where the lane holds a line feed.
struct LaneBitMask {
  using Mask = std::uint32_t;

  static Mask first_lanes(Mask mask, std::size_t lanes) {
    return mask & ((Mask{1} << lanes) - 1);  // lanes < 32
  }
  static std::size_t first(Mask mask) {
    // Through unsigned: the count is never negative, and saying so spares
    // a sign extension on the hot path.
    return static_cast<unsigned>(std::countr_zero(mask));
  }
};

#ifdef MSBDUMP_HAVE_SSE2
struct Sse2Chunk : LaneBitMask {
  using Value = __m128i;
  static constexpr std::size_t kWidth = 16;

  static Value load(const std::uint8_t* from) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
  }
  static void store(char* to, Value value) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), value);
  }
  static bool any_line_feed(Value a, Value b) {
    const __m128i line_feed = _mm_set1_epi8(static_cast<char>(kLineFeed));
    const __m128i found = _mm_or_si128(_mm_cmpeq_epi8(a, line_feed),
                                       _mm_cmpeq_epi8(b, line_feed));
    return _mm_movemask_epi8(found) != 0;
  }
  static Mask line_feeds(Value value) {
    const __m128i line_feed = _mm_set1_epi8(static_cast<char>(kLineFeed));
    return static_cast<Mask>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(value, line_feed)));
  }
};
#endif

// For a chunk of `lanes` source bytes at `text` that has just been stored
// whole at `out` and holds the line feeds in `line_feeds`: moves to each
// line feed in turn, writes its escape over it and stores the chunk again
// from the byte after it. Returns the end of the chunk's escaped bytes.
// Bytes stored past that end are overwritten by whatever comes next.
template <class Chunk>
char* escape_line_feeds(char* out, const std::uint8_t* text,
                        typename Chunk::Mask line_feeds, std::size_t lanes) {
  std::size_t copied = 0;
  do {
    const std::size_t at = Chunk::first(line_feeds);
    out += at - copied;
    out[0] = '\\';
    out[1] = 'n';
    out += 2;
    copied = at + 1;
    Chunk::store(out, Chunk::load(text + copied));
    line_feeds &= line_feeds - 1;
  } while (line_feeds != 0);
  return out + (lanes - copied);
}

// Copies one chunk of `lanes` source bytes (lanes <= kWidth) and returns
// the end of what it wrote.
template <class Chunk>
MSBDUMP_ALWAYS_INLINE char* escape_chunk(char* out, const std::uint8_t* text,
                                         std::size_t lanes) {
  const auto chunk = Chunk::load(text);
  auto line_feeds = Chunk::line_feeds(chunk);
  // Lanes past the text do not count.
  if (lanes < Chunk::kWidth) line_feeds = Chunk::first_lanes(line_feeds, lanes);
  Chunk::store(out, chunk);
  if (line_feeds == 0) return out + lanes;
  // A chunk type may bring a faster way for chunks crowded with line feeds.
  if constexpr (requires { Chunk::expand(out, text, line_feeds, lanes); }) {
    if (std::popcount(line_feeds) > Chunk::kMostPatches) {
      return Chunk::expand(out, text, line_feeds, lanes);
    }
  }
  return escape_line_feeds<Chunk>(out, text, line_feeds, lanes);
}

// Writes the `length` bytes at `text` to `out`, escaping line feeds, and
// returns the end of what it wrote. `text` must be followed by
// kEscapeReadPadding readable bytes; `out` must have room for
// escaped_size_bound(length) bytes.
template <class Chunk>
MSBDUMP_ALWAYS_INLINE char* escape_text_with(char* out,
                                             const std::uint8_t* text,
                                             std::size_t length) {
  static_assert(Chunk::kWidth <= kEscapeReadPadding);
  static_assert(Chunk::kWidth <= kEscapeWritePadding);
  constexpr std::size_t kWidth = Chunk::kWidth;
  // Most messages fit in one chunk: one load, one compare, one store.
  if (length <= kWidth) return escape_chunk<Chunk>(out, text, length);
  std::size_t whole_chunks = length / kWidth;
  // Most text holds no line feed: two chunks at a time cost two loads, one
  // combined test and two stores.
  for (; whole_chunks >= 2; whole_chunks -= 2, text += 2 * kWidth) {
    const auto first = Chunk::load(text);
    const auto second = Chunk::load(text + kWidth);
    if (Chunk::any_line_feed(first, second)) {
      out = escape_chunk<Chunk>(out, text, kWidth);
      out = escape_chunk<Chunk>(out, text + kWidth, kWidth);
    } else {
      Chunk::store(out, first);
      Chunk::store(out + kWidth, second);
      out += 2 * kWidth;
    }
  }
  if (whole_chunks == 1) {
    out = escape_chunk<Chunk>(out, text, kWidth);
    text += kWidth;
  }
  if (const std::size_t rest = length % kWidth; rest > 0) {
    out = escape_chunk<Chunk>(out, text, rest);
  }
  return out;
}

#ifdef MSBDUMP_HAVE_SSE2
using NativeChunk = Sse2Chunk;
#else
using NativeChunk = SwarChunk;
#endif

}  // namespace MSBDUMP_ISA

#ifdef MSBDUMP_HAVE_AVX2_VARIANT
// Whether this processor (and its operating system) runs the AVX2 code,
// which also uses BMI2 and POPCNT.
bool cpu_has_avx2();
// The AVX2 listing's text copier, with escape_text_with()'s contract: call
// it only where cpu_has_avx2(). For the tests.
char* escape_text_avx2(char* out, const std::uint8_t* text, std::size_t length);
#endif

}  // namespace msbdump

#endif  // MSBDUMP_TEXT_ESCAPE_H_
