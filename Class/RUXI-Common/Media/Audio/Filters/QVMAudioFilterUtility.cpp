/*
 * Mixes two samples with a correction for their product, so that loud pairs are compressed before
 * the final clamp.
 */
#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioFilterUtility.h"

namespace QVMAudioFilterUtility {

namespace {

int64_t signOfSample(int64_t v) { return (v > 0) - (v < 0); }

// An arithmetic shift right by 15: the floor of the quotient by 32768.
int64_t floorShift15(int64_t v) { return v >= 0 ? v / 32768 : -((-v + 32767) / 32768); }

}  // namespace

int32_t mixedValue1Value2(int16_t value1, int16_t value2) {
  const int64_t a = value1;
  const int64_t b = value2;
  int64_t r;
  // Two samples of 16384 give 32768 - 8192 = 24576. Zero has a sign of its own, so zero with a
  // nonzero sample takes the other branch.
  if (signOfSample(a) == signOfSample(b)) {
    r = a + b - signOfSample(a) * floorShift15(a * b);
    if (r >= 32768 || r <= -32768) r = signOfSample(a) * 32767;
  } else {
    const int64_t A = a + 32768;
    const int64_t B = b + 32768;
    // For 16384 and -16384 this is 131072 - 24576 - 98304 = 8192.
    r = 2 * (A + B) - floorShift15(A * B) - 65536 - 32768;
  }
  if (r >= 32768 || r <= -32768) r = signOfSample(r) * 32767;
  return static_cast<int32_t>(r);
}

}  // namespace QVMAudioFilterUtility
