// Numbers below 65536 as five decimal digits, "00000" to "65535".

#ifndef MSBDUMP_FIVE_DIGITS_H_
#define MSBDUMP_FIVE_DIGITS_H_

#include <array>
#include <cstdint>
#include <cstring>

#include "always_inline.h"

namespace msbdump {

using FourDigits = std::array<char, 4>;

// "0000" to "9999": a number below 65536 is its leading digit and one of
// these. (A table of all five digits would save a dozen instructions per
// line, but at 320 KiB or more it would be most of the program, and filling
// it at start would cost more than listing a small archive.)
constexpr std::array<FourDigits, 10000> make_four_digits() {
  std::array<FourDigits, 10000> table{};
  for (std::size_t n = 0; n < table.size(); ++n) {
    table[n] = {static_cast<char>('0' + n / 1000),
                static_cast<char>('0' + n / 100 % 10),
                static_cast<char>('0' + n / 10 % 10),
                static_cast<char>('0' + n % 10)};
  }
  return table;
}
inline constexpr std::array<FourDigits, 10000> kFourDigits = make_four_digits();

// number / 10000 for every 16-bit number, as one multiply and one shift
// (what the compiler makes of the division takes four instructions).
constexpr std::uint32_t ten_thousands(std::uint32_t number) {
  return static_cast<std::uint32_t>((std::uint64_t{number} * 107375) >> 30);
}
constexpr bool ten_thousands_is_exact() {
  for (std::uint32_t n = 0; n <= 0xFFFF; ++n) {
    if (ten_thousands(n) != n / 10000) return false;
  }
  return true;
}
static_assert(ten_thousands_is_exact());

// Writes the five digits of `number` (below 65536) at `out`.
MSBDUMP_ALWAYS_INLINE void write_five_digits(char* out, std::uint32_t number) {
  const std::uint32_t leading = ten_thousands(number);
  out[0] = static_cast<char>('0' + leading);
  std::memcpy(out + 1, kFourDigits[number - leading * 10000].data(), 4);
}

}  // namespace msbdump

#endif  // MSBDUMP_FIVE_DIGITS_H_
