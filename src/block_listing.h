// Turning one block into listing lines.
//
// One line per entry, in record order:
//
//   00012, 00003, "Hi\nyo"
//
// the two numbers as five decimal digits, then the text between double
// quotes. Text bytes go out unchanged (no re-encoding, no escaping of
// quotes, backslashes, CR or NUL), except the line feed 0x0A, written as the
// two characters '\' 'n'. So the only line feed in the output is the one that
// ends each line.
//
// A block that breaks the layout's limits is listed without taking anything
// from beyond its 512 bytes: an entry count above 84 lists the first 84
// entries, a text offset above 512 is cut to 512, and a text whose start is
// at or after its end is empty.

#ifndef MSBDUMP_BLOCK_LISTING_H_
#define MSBDUMP_BLOCK_LISTING_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "output_buffer.h"

namespace msbdump {

// The line ending of the platform's text files, which ends every listing
// line (and every message).
#ifdef _WIN32
inline constexpr std::string_view kNewline = "\r\n";
#else
inline constexpr std::string_view kNewline = "\n";
#endif

// The listing loads whole machine words and may look this far past the end
// of a block (one 32-byte chunk); those bytes never reach the output.
inline constexpr std::size_t kListingReadPadding = 32;

// Lists the 512-byte block at `block`, which must be followed by
// kListingReadPadding readable bytes (the next block, or padding). Uses the
// widest text copier this processor runs.
void list_block(const std::uint8_t* block, OutputBuffer& out);

#ifdef MSBDUMP_HAVE_AVX2_VARIANT
// list_block() with the AVX2 copier, whatever the processor: call it only
// where cpu_has_avx2(). For the tests.
void list_block_avx2(const std::uint8_t* block, OutputBuffer& out);
#endif
// list_block() with the baseline copier (SSE2 or 8-byte words).
void list_block_baseline(const std::uint8_t* block, OutputBuffer& out);

// The text copier list_block() uses on this processor: "AVX2", "SSE2" or
// "8-byte words". Benchmarks print it, so that a fall-back shows where speed
// is read.
const char* text_copier_name();

}  // namespace msbdump

#endif  // MSBDUMP_BLOCK_LISTING_H_
