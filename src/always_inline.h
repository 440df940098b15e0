// MSBDUMP_ALWAYS_INLINE: for the small steps of the listing's loops, which
// belong inside them; some compilers need telling.

#ifndef MSBDUMP_ALWAYS_INLINE_H_
#define MSBDUMP_ALWAYS_INLINE_H_

#if defined(__GNUC__) || defined(__clang__)
#define MSBDUMP_ALWAYS_INLINE inline __attribute__((always_inline))
#else
#define MSBDUMP_ALWAYS_INLINE inline
#endif

#endif  // MSBDUMP_ALWAYS_INLINE_H_
