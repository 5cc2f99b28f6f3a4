// The pixel size an image file's header states, read independently of the
// decoders so that a decoded image can be checked against it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

namespace fuzzsupport {

using PixelSize = std::pair<int, int>;

inline uint32_t be16(const uint8_t* p) { return (uint32_t(p[0]) << 8) | p[1]; }
inline uint32_t be32(const uint8_t* p) { return (be16(p) << 16) | be16(p + 2); }
inline uint32_t le16(const uint8_t* p) { return (uint32_t(p[1]) << 8) | p[0]; }
inline uint32_t le24(const uint8_t* p) { return le16(p) | (uint32_t(p[2]) << 16); }
inline uint32_t le32(const uint8_t* p) { return le24(p) | (uint32_t(p[3]) << 24); }

// PNG: the IHDR chunk right after the signature.
inline std::optional<PixelSize> pngHeaderSize(const uint8_t* d, size_t n) {
  static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (n < 24) return std::nullopt;
  for (int i = 0; i < 8; ++i)
    if (d[i] != sig[i]) return std::nullopt;
  if (d[12] != 'I' || d[13] != 'H' || d[14] != 'D' || d[15] != 'R') return std::nullopt;
  return PixelSize{static_cast<int>(be32(d + 16)), static_cast<int>(be32(d + 20))};
}

// JPEG: the first start-of-frame marker, walking the marker segments from the
// start of the file as the decoder does (bytes between a segment and the next
// marker are skipped); nullopt when the walk meets a scan or the end first.
inline std::optional<PixelSize> jpegHeaderSize(const uint8_t* d, size_t n) {
  if (n < 4 || d[0] != 0xFF || d[1] != 0xD8) return std::nullopt;
  size_t p = 2;
  while (p + 4 <= n) {
    while (p < n && d[p] != 0xFF) ++p;
    while (p < n && d[p] == 0xFF) ++p;
    if (p >= n) return std::nullopt;
    uint8_t m = d[p++];
    if (m == 0x00 || m == 0x01 || (m >= 0xD0 && m <= 0xD7)) continue;  // a stuffed byte, or no length
    if (m == 0xD9 || m == 0xDA) return std::nullopt;                   // end or scan before a frame
    if (p + 2 > n) return std::nullopt;
    uint32_t len = be16(d + p);
    if (len < 2) {
      // The decoder skips an application or comment segment of a bad length as
      // if it were empty; any other is an error.
      if (!((m >= 0xE0 && m <= 0xEF) || m == 0xFE)) return std::nullopt;
      len = 2;
    }
    bool sof = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
    if (sof) {
      if (len < 8 || p + 7 > n) return std::nullopt;
      return PixelSize{static_cast<int>(be16(d + p + 5)), static_cast<int>(be16(d + p + 3))};
    }
    p += len;
  }
  return std::nullopt;
}

// GIF: the logical screen.
inline std::optional<PixelSize> gifHeaderSize(const uint8_t* d, size_t n) {
  if (n < 10 || d[0] != 'G' || d[1] != 'I' || d[2] != 'F') return std::nullopt;
  return PixelSize{static_cast<int>(le16(d + 6)), static_cast<int>(le16(d + 8))};
}

// WebP: the canvas of an extended file, or the frame of a simple lossy or
// lossless one.
inline std::optional<PixelSize> webpHeaderSize(const uint8_t* d, size_t n) {
  // A bare lossless or lossy bitstream, without the RIFF container.
  if (n >= 5 && d[0] == 0x2f) {
    uint32_t bits = le32(d + 1);
    return PixelSize{static_cast<int>(bits & 0x3fff) + 1, static_cast<int>((bits >> 14) & 0x3fff) + 1};
  }
  // A bare "VP8 " or "VP8L" chunk, without the RIFF container.
  if (n >= 8 && d[0] == 'V' && d[1] == 'P' && d[2] == '8' && (d[3] == ' ' || d[3] == 'L'))
    return webpHeaderSize(d + 8, n - 8);
  if (n >= 10 && d[3] == 0x9d && d[4] == 0x01 && d[5] == 0x2a)
    return PixelSize{static_cast<int>(le16(d + 6) & 0x3fff), static_cast<int>(le16(d + 8) & 0x3fff)};
  if (n < 12 || d[0] != 'R' || d[1] != 'I' || d[2] != 'F' || d[3] != 'F' || d[8] != 'W' || d[9] != 'E' ||
      d[10] != 'B' || d[11] != 'P')
    return std::nullopt;
  const uint8_t* c = d + 12;
  if (n < 30) return webpHeaderSize(d + 12, n - 12);
  if (c[0] == 'V' && c[1] == 'P' && c[2] == '8' && c[3] == 'X')
    return PixelSize{static_cast<int>(le24(d + 24)) + 1, static_cast<int>(le24(d + 27)) + 1};
  if (c[0] == 'V' && c[1] == 'P' && c[2] == '8' && c[3] == 'L') {
    if (d[20] != 0x2f) return std::nullopt;
    uint32_t bits = le32(d + 21);
    return PixelSize{static_cast<int>(bits & 0x3fff) + 1, static_cast<int>((bits >> 14) & 0x3fff) + 1};
  }
  if (c[0] == 'V' && c[1] == 'P' && c[2] == '8' && c[3] == ' ') {
    if (d[23] != 0x9d || d[24] != 0x01 || d[25] != 0x2a) return std::nullopt;
    return PixelSize{static_cast<int>(le16(d + 26) & 0x3fff), static_cast<int>(le16(d + 28) & 0x3fff)};
  }
  // No chunk header after the container: the decoder reads a bare bitstream.
  return webpHeaderSize(d + 12, n - 12);
}

}  // namespace fuzzsupport
