#include "text_escape.h"

namespace msbdump {

#ifdef MSBDUMP_HAVE_AVX2_VARIANT
bool cpu_has_avx2() {
  // Also tells whether the operating system saves the AVX registers.
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2") &&
         __builtin_cpu_supports("popcnt");
}
#endif

}  // namespace msbdump
