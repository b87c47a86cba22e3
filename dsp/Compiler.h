#pragma once

// Hints for the real-time loops: inlining the serial side chain keeps its
// states in registers, the unlikely branches keep clamps off its chain, and
// short fixed loops (a power series, a base sample's sub-steps) are unrolled
// in full so their steps interleave. A flattened function has every call in
// it inlined, so the model's second compilation shares no code.
#if defined(__GNUC__) || defined(__clang__)
 #define TKA_ALWAYS_INLINE inline __attribute__ ((always_inline))
 #define TKA_UNLIKELY(x) __builtin_expect (! ! (x), 0)
 #define TKA_UNROLL_PRAGMA(x) _Pragma (#x)
 #define TKA_UNROLL(n) TKA_UNROLL_PRAGMA (GCC unroll n)
 #define TKA_FLATTEN __attribute__ ((flatten))
#elif defined(_MSC_VER)
 #define TKA_ALWAYS_INLINE __forceinline
 #define TKA_UNLIKELY(x) (x)
 #define TKA_UNROLL(n)
 #define TKA_FLATTEN
#else
 #define TKA_ALWAYS_INLINE inline
 #define TKA_UNLIKELY(x) (x)
 #define TKA_UNROLL(n)
 #define TKA_FLATTEN
#endif

// The model is compiled a second time for AVX2 and FMA (ModelAvx2.cpp) with
// GCC on x86-64; TKA_MODEL_AVX2 is defined in that compilation only.
#if defined(__x86_64__) && defined(__GNUC__) && ! defined(__clang__)
 #define TKA_MODEL_HAS_AVX2 1
#else
 #define TKA_MODEL_HAS_AVX2 0
#endif
