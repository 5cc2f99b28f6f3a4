#include "QVCore/VyCore/Core/Categories/NSData+VyGZIP.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace NSDataVyGZIP {

namespace {

constexpr size_t kPackStep = 16384;
// zlib counts in 32-bit units; one call never gets more than this.
constexpr size_t kMaxChunk = UINT_MAX / 2;

}  // namespace

std::optional<fnd::Bytes> gzipPack(const fnd::Bytes& data) {
  if (data.empty()) return data;
  z_stream stream{};
  // Default level, deflate, a 32 KB window with the gzip wrapper (15 + 16),
  // memory level 8, default strategy.
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    return std::nullopt;
  }
  fnd::Bytes out(kPackStep);
  size_t written = 0;
  size_t consumed = 0;
  int status = Z_OK;
  do {
    // The buffer grows geometrically when full: the same bytes, linear cost.
    if (written == out.size()) out.resize(out.size() * 2);
    const size_t inChunk = std::min(data.size() - consumed, kMaxChunk);
    stream.next_in = const_cast<Bytef*>(data.data() + consumed);
    stream.avail_in = static_cast<uInt>(inChunk);
    const size_t outChunk = std::min(out.size() - written, kMaxChunk);
    stream.next_out = out.data() + written;
    stream.avail_out = static_cast<uInt>(outChunk);
    const bool lastInput = consumed + inChunk == data.size();
    status = deflate(&stream, lastInput ? Z_FINISH : Z_NO_FLUSH);
    consumed += inChunk - stream.avail_in;
    written += outChunk - stream.avail_out;
    if (status == Z_STREAM_ERROR) {
      deflateEnd(&stream);
      return std::nullopt;
    }
  } while (status != Z_STREAM_END);
  deflateEnd(&stream);
  out.resize(written);
  return out;
}

std::optional<fnd::Bytes> gzipUnpack(const fnd::Bytes& data) {
  if (data.empty()) return data;
  z_stream stream{};
  // 15 + 32: a 32 KB window, gzip or zlib header detected.
  if (inflateInit2(&stream, 47) != Z_OK) return std::nullopt;
  // A gzip stream may hold several members one after another, read as the
  // concatenation of their contents; zero bytes after the last member are
  // padding. Anything else after the end is damage.
  const bool gzip = data.size() >= 2 && data[0] == 0x1f && data[1] == 0x8b;
  fnd::Bytes out(data.size() + data.size() / 2);
  size_t written = 0;
  size_t consumed = 0;
  int status = Z_OK;
  for (;;) {
    if (written == out.size()) out.resize(out.size() + std::max(out.size(), data.size() / 2));
    const size_t inChunk = std::min(data.size() - consumed, kMaxChunk);
    stream.next_in = const_cast<Bytef*>(data.data() + consumed);
    stream.avail_in = static_cast<uInt>(inChunk);
    const size_t outChunk = std::min(out.size() - written, kMaxChunk);
    stream.next_out = out.data() + written;
    stream.avail_out = static_cast<uInt>(outChunk);
    status = inflate(&stream, Z_SYNC_FLUSH);
    consumed += inChunk - stream.avail_in;
    written += outChunk - stream.avail_out;
    if (status == Z_OK) continue;
    if (status != Z_STREAM_END || consumed == data.size() || !gzip) break;
    size_t next = consumed;
    while (next < data.size() && data[next] == 0) ++next;
    if (next == data.size()) break;  // padding only
    if (data.size() - next < 2 || data[next] != 0x1f || data[next + 1] != 0x8b || inflateReset(&stream) != Z_OK) {
      status = Z_DATA_ERROR;
      break;
    }
    consumed = next;
  }
  const bool ended = inflateEnd(&stream) == Z_OK;
  if (status != Z_STREAM_END || !ended) return std::nullopt;
  if (!gzip && consumed != data.size()) return std::nullopt;
  out.resize(written);
  return out;
}

double sizeKB(const fnd::Bytes& data) { return static_cast<double>(data.size()) / 1024.0; }

}  // namespace NSDataVyGZIP
