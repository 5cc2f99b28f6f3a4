/*
 * Clears and tests the two SSE control bits that make subnormals zero; builds without SSE do
 * nothing and answer false.
 */
#include "Platform/Foundation/FloatingPoint.h"

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace fnd {

#if defined(__SSE__) || defined(__x86_64__)
namespace {
constexpr unsigned kFlushToZero = 0x8000;
constexpr unsigned kDenormalsAreZero = 0x0040;
}  // namespace

// Only these two bits change; rounding mode and exception masks stay as they were.
void restoreFloatingPointDefaults() { _mm_setcsr(_mm_getcsr() & ~(kFlushToZero | kDenormalsAreZero)); }

bool flushesSubnormals() { return (_mm_getcsr() & (kFlushToZero | kDenormalsAreZero)) != 0; }
#else
void restoreFloatingPointDefaults() {}
bool flushesSubnormals() { return false; }
#endif

}  // namespace fnd
