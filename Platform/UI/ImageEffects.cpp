/*
 * Filters premultiplied pixel words on the CPU with two independent routines. The box filter sums
 * horizontally into a scratch buffer and then vertically over those sums, sliding both windows so
 * the work per pixel does not grow with the kernel. The matrix routine handles each pixel alone.
 */
#include "Platform/UI/ImageEffects.h"

#include <algorithm>
#include <vector>

namespace ui::effects {

void boxConvolveARGB8888(const uint32_t* src, uint32_t* dst, int width, int height, int kernelWidth, int kernelHeight) {
  if (width <= 0 || height <= 0) return;
  const int rx = std::max(0, kernelWidth / 2);
  const int ry = std::max(0, kernelHeight / 2);
  // A 5 by 3 kernel gives rx 2, ry 1 and an area of 15. An even width of 4 also gives rx 2, so it
  // acts as 5.
  const uint32_t area = static_cast<uint32_t>((2 * rx + 1) * (2 * ry + 1));
  // Row sums of the horizontal window per channel, then the vertical window
  // over those sums: one division per result, as a 2-D box is.
  std::vector<uint32_t> rows(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    const uint32_t* line = src + static_cast<size_t>(y) * width;
    uint32_t sum[4] = {0, 0, 0, 0};
    auto add = [&](int x, int sign) {
      uint32_t p = line[std::clamp(x, 0, width - 1)];
      // A sign of -1 converts to 2^32 - 1, and unsigned wraparound turns the addition into a
      // subtraction.
      for (int c = 0; c < 4; ++c) sum[c] += static_cast<uint32_t>(sign) * ((p >> (8 * c)) & 0xFF);
    };
    // Positions left of the picture clamp to pixel 0, so with rx 2 that pixel enters the first sum
    // three times.
    for (int x = -rx; x <= rx; ++x) add(x, 1);
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < 4; ++c) rows[(static_cast<size_t>(y) * width + x) * 4 + c] = sum[c];
      // The sum for x is already stored, so the window can now move its centre to x + 1.
      add(x + rx + 1, 1);
      add(x - rx, -1);
    }
  }
  for (int x = 0; x < width; ++x) {
    uint32_t sum[4] = {0, 0, 0, 0};
    auto add = [&](int y, int sign) {
      const uint32_t* s = &rows[(static_cast<size_t>(std::clamp(y, 0, height - 1)) * width + x) * 4];
      for (int c = 0; c < 4; ++c) sum[c] += static_cast<uint32_t>(sign) * s[c];
    };
    for (int y = -ry; y <= ry; ++y) add(y, 1);
    for (int y = 0; y < height; ++y) {
      uint32_t out = 0;
      // Adding half the area rounds to nearest: a sum of 38 over area 15 gives (38 + 7) / 15 = 3.
      for (int c = 0; c < 4; ++c) out |= ((sum[c] + area / 2) / area) << (8 * c);
      dst[static_cast<size_t>(y) * width + x] = out;
      add(y + ry + 1, 1);
      add(y - ry, -1);
    }
  }
}

void matrixMultiplyARGB8888(const uint32_t* src, uint32_t* dst, int count, const int16_t matrix[16], int divisor) {
  if (divisor == 0) return;
  for (int i = 0; i < count; ++i) {
    uint32_t p = src[i];
    int in[4];
    for (int k = 0; k < 4; ++k) in[k] = static_cast<int>((p >> (8 * k)) & 0xFF);
    int out[4];
    for (int c = 0; c < 4; ++c) {
      int sum = 0;
      for (int k = 0; k < 4; ++k) sum += in[k] * matrix[k * 4 + c];
      // Round half away from zero, then clamp.
      int q = sum >= 0 ? (sum + divisor / 2) / divisor : -((-sum + divisor / 2) / divisor);
      out[c] = std::clamp(q, 0, 255);
    }
    // Alpha is already clamped here, so a blue of 200 beside an alpha of 120 is cut to 120.
    for (int c = 0; c < 3; ++c) out[c] = std::min(out[c], out[3]);
    dst[i] = static_cast<uint32_t>(out[0]) | (static_cast<uint32_t>(out[1]) << 8) |
             (static_cast<uint32_t>(out[2]) << 16) | (static_cast<uint32_t>(out[3]) << 24);
  }
}

}  // namespace ui::effects
