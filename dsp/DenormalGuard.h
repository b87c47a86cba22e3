#pragma once

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
 #include <xmmintrin.h>
 #define TKA_HAS_MXCSR 1
#else
 #define TKA_HAS_MXCSR 0
#endif

namespace TKA
{

// Flush-to-zero and denormals-are-zero for the lifetime of the guard, so a
// decaying state never drops into the slow denormal range. The caller's
// control word comes back on exit.
class DenormalGuard
{
public:
    DenormalGuard() noexcept
    {
#if TKA_HAS_MXCSR
        saved = _mm_getcsr();
        _mm_setcsr (saved | flushToZero | denormalsAreZero);
#endif
    }

    ~DenormalGuard() noexcept
    {
#if TKA_HAS_MXCSR
        _mm_setcsr (saved);
#endif
    }

    DenormalGuard (const DenormalGuard&) = delete;
    DenormalGuard& operator= (const DenormalGuard&) = delete;

private:
#if TKA_HAS_MXCSR
    static constexpr unsigned int flushToZero = 0x8000;
    static constexpr unsigned int denormalsAreZero = 0x0040;
    unsigned int saved = 0;
#endif
};

} // namespace TKA
