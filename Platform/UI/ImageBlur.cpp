// Gaussian blur with clamped edges: a separable kernel of radius ceil(3 sigma)
// over premultiplied channels, rows then columns; samples beyond the edge read
// the edge pixel.
#include <algorithm>
#include <cmath>
#include <vector>

#include "Platform/UI/Image.h"

namespace ui {

namespace {

// Samples the bell curve at whole pixels from -r to r, then divides by the sum so that the weights
// add up to 1; otherwise the blur would brighten or darken the picture. sigma must be above 0,
// which gaussianBlur() sees to. A sigma of 1 gives r = 3 and 7 weights.
std::vector<float> kernel(double sigma, int* radius) {
  int r = std::max(1, static_cast<int>(std::ceil(sigma * 3.0)));
  std::vector<float> k(static_cast<size_t>(2 * r + 1));
  double sum = 0;
  for (int i = -r; i <= r; ++i) {
    double v = std::exp(-(i * i) / (2 * sigma * sigma));
    k[static_cast<size_t>(i + r)] = static_cast<float>(v);
    sum += v;
  }
  for (auto& v : k) v = static_cast<float>(v / sum);
  *radius = r;
  return k;
}

// One pass along lines of `len` samples, `count` lines; stride between samples
// and between lines in floats (4 channels per sample).
void blurPass(const std::vector<float>& in, std::vector<float>& out, int len, int count, size_t sampleStride,
              size_t lineStride, const std::vector<float>& k, int r) {
  // One line padded with r edge samples at each end, so the weighting loop needs no bounds checks:
  // len 5 and r 3 take 11 samples.
  std::vector<float> line(static_cast<size_t>(len + 2 * r) * 4);
  for (int l = 0; l < count; ++l) {
    const float* src = in.data() + l * lineStride;
    for (int i = -r; i < len + r; ++i) {
      int j = std::clamp(i, 0, len - 1);
      const float* s = src + j * sampleStride;
      float* d = line.data() + static_cast<size_t>(i + r) * 4;
      d[0] = s[0];
      d[1] = s[1];
      d[2] = s[2];
      d[3] = s[3];
    }
    float* dst = out.data() + l * lineStride;
    for (int i = 0; i < len; ++i) {
      float a0 = 0, a1 = 0, a2 = 0, a3 = 0;
      // The padding shifts the line by r, so base is sample i - r and the middle weight k[r] falls
      // on sample i itself.
      const float* base = line.data() + static_cast<size_t>(i) * 4;
      for (size_t t = 0; t < k.size(); ++t) {
        float w = k[t];
        const float* s = base + t * 4;
        a0 += w * s[0];
        a1 += w * s[1];
        a2 += w * s[2];
        a3 += w * s[3];
      }
      float* d = dst + i * sampleStride;
      d[0] = a0;
      d[1] = a1;
      d[2] = a2;
      d[3] = a3;
    }
  }
}

}  // namespace

ImageRef gaussianBlur(const Image& image, double sigma) {
  int w = image.pixelWidth(), h = image.pixelHeight();
  const auto& px = image.pixels();
  // A sigma of 0 would divide by zero in kernel().
  if (sigma <= 0) return Image::fromPixels(w, h, px, image.scale());
  std::vector<float> a(px.size() * 4), b(px.size() * 4);
  for (size_t i = 0; i < px.size(); ++i) {
    uint32_t p = px[i];
    a[i * 4 + 0] = static_cast<float>((p >> 16) & 0xFF);
    a[i * 4 + 1] = static_cast<float>((p >> 8) & 0xFF);
    a[i * 4 + 2] = static_cast<float>(p & 0xFF);
    a[i * 4 + 3] = static_cast<float>(p >> 24);
  }
  int r = 0;
  auto k = kernel(sigma, &r);
  blurPass(a, b, w, h, 4, static_cast<size_t>(w) * 4, k, r);  // rows
  blurPass(b, a, h, w, static_cast<size_t>(w) * 4, 4, k, r);  // columns
  std::vector<uint32_t> out(px.size());
  for (size_t i = 0; i < out.size(); ++i) {
    auto c = [&](int ch) { return static_cast<uint32_t>(std::clamp(std::lround(a[i * 4 + ch]), 0L, 255L)); };
    uint32_t al = c(3);
    // Premultiplied colour may not exceed its alpha, and float error could round it one above.
    out[i] = (al << 24) | (std::min(c(0), al) << 16) | (std::min(c(1), al) << 8) | std::min(c(2), al);
  }
  return Image::fromPixels(w, h, std::move(out), image.scale());
}

}  // namespace ui
