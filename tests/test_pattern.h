// Test data for the system-call and write-loop tests: bytes that differ
// from their neighbours and repeat only every 251 bytes (a prime), so that
// a lost, repeated or shifted piece shows.

#ifndef MSBDUMP_TESTS_TEST_PATTERN_H_
#define MSBDUMP_TESTS_TEST_PATTERN_H_

#include <cstddef>
#include <string>

namespace msbdump {

inline std::string test_pattern(std::size_t size) {
  std::string pattern(size, '\0');
  for (std::size_t i = 0; i < size; ++i) {
    pattern[i] = static_cast<char>(i * 7 % 251);
  }
  return pattern;
}

}  // namespace msbdump

#endif  // MSBDUMP_TESTS_TEST_PATTERN_H_
