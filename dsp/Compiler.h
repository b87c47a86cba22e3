#pragma once

// Hints for the real-time loops: inlining the serial side chain keeps its
// states in registers, the unlikely branches keep clamps off its chain, and
// short fixed loops (a power series, a base sample's sub-steps) are unrolled
// in full so their steps interleave.
#if defined(__GNUC__) || defined(__clang__)
 #define TKA_ALWAYS_INLINE inline __attribute__ ((always_inline))
 #define TKA_UNLIKELY(x) __builtin_expect (!! (x), 0)
 #define TKA_UNROLL_PRAGMA(x) _Pragma (#x)
 #define TKA_UNROLL(n) TKA_UNROLL_PRAGMA (GCC unroll n)
#elif defined(_MSC_VER)
 #define TKA_ALWAYS_INLINE __forceinline
 #define TKA_UNLIKELY(x) (x)
 #define TKA_UNROLL(n)
#else
 #define TKA_ALWAYS_INLINE inline
 #define TKA_UNLIKELY(x) (x)
 #define TKA_UNROLL(n)
#endif
