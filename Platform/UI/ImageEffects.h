// ImageEffects: the platform's 8-bit buffer routines used by image effects, on
// premultiplied ARGB32 words (Image's pixel format).
//
// Channels are named by their place in a word as it lies in memory on this
// little-endian machine: 0 blue, 1 green, 2 red, 3 alpha.
//
// Threading: pure functions; any thread.
#pragma once

#include <cstdint>

namespace ui::effects {

// A box filter of kernelWidth x kernelHeight pixels (both odd) over every
// channel, the picture's edge pixels extended outward; each result is the
// window's sum divided by its area, rounded to nearest. src and dst must not
// overlap.
void boxConvolveARGB8888(const uint32_t* src, uint32_t* dst, int width, int height, int kernelWidth, int kernelHeight);

// out[c] = (sum over k of in[k] * matrix[k * 4 + c]) / divisor, rounded to
// nearest and clamped to 0...255; colour channels are then kept at most alpha
// so the result stays valid premultiplied colour. src may equal dst.
void matrixMultiplyARGB8888(const uint32_t* src, uint32_t* dst, int count, const int16_t matrix[16], int divisor);

}  // namespace ui::effects
