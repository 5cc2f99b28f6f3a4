#include "Class/RUXI-network/NQ/NQDataDecompressor.h"

#include <zlib.h>

#include <algorithm>

#include "Class/RUXI-network/NQ/NQFileSupport.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Platform/Foundation/Format.h"

namespace {

fnd::ErrorRef inflateError(int status, const z_stream* zs) {
  std::string text = fnd::format("Decompression of data failed with code %d", status);
  if (zs && zs->msg) text += fnd::format(" (%@)", std::string(zs->msg));
  return fnd::Error::make(NQHTTPRequestErrorDomain, NQErrorCompression,
                          fnd::Dictionary{{fnd::kLocalizedDescriptionKey, text}});
}

}  // namespace

struct NQDataDecompressor::Stream {
  z_stream zs{};
  bool ready = false;
  ~Stream() {
    if (ready) inflateEnd(&zs);
  }
};

NQDataDecompressor::NQDataDecompressor() : stream_(std::make_unique<Stream>()) {}
NQDataDecompressor::~NQDataDecompressor() = default;

std::unique_ptr<NQDataDecompressor> NQDataDecompressor::decompressor(fnd::ErrorRef* err) {
  auto d = std::make_unique<NQDataDecompressor>();
  // 15 window bits + 32: accept both gzip and zlib headers.
  int status = inflateInit2(&d->stream_->zs, 15 + 32);
  if (status != Z_OK) {
    if (err) *err = inflateError(status, nullptr);
    return nullptr;
  }
  d->stream_->ready = true;
  return d;
}

bool NQDataDecompressor::uncompressBytes(const uint8_t* bytes, size_t length, const Sink& sink, fnd::ErrorRef* err) {
  if (length == 0 || ignoringRest_) return true;
  if (!receivedInput_) isGzip_ = bytes[0] == 0x1f;
  receivedInput_ = true;
  z_stream& zs = stream_->zs;
  if (pendingMagic_) {
    // The previous piece ended with the first byte of what may be a member.
    pendingMagic_ = false;
    if (bytes[0] != 0x8b) {
      ignoringRest_ = true;
      return true;
    }
    inflateReset(&zs);
    finished_ = false;
    static const uint8_t kFirstMagicByte = 0x1f;
    if (!uncompressBytes(&kFirstMagicByte, 1, sink, err)) return false;
  }
  uint8_t buffer[kOutputPiece];
  while (length > 0) {
    if (finished_) {
      // A gzip body may hold several members one after another (RFC 1952
      // section 2.2); anything else after the end of the stream is ignored.
      if (isGzip_ && length == 1 && bytes[0] == 0x1f) {
        pendingMagic_ = true;
        return true;
      }
      if (!isGzip_ || bytes[0] != 0x1f || bytes[1] != 0x8b) {
        ignoringRest_ = true;
        return true;
      }
      inflateReset(&zs);
      finished_ = false;
    }
    // zlib counts input in 32 bits.
    const size_t take = std::min<size_t>(length, 1u << 30);
    zs.next_in = const_cast<Bytef*>(bytes);
    zs.avail_in = static_cast<uInt>(take);
    while (!finished_) {
      zs.next_out = buffer;
      zs.avail_out = sizeof buffer;
      int status = inflate(&zs, Z_NO_FLUSH);
      if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
        if (err) *err = inflateError(status, &zs);
        return false;
      }
      size_t produced = sizeof buffer - zs.avail_out;
      if (produced > 0 && !sink(buffer, produced, err)) return false;
      if (status == Z_STREAM_END) finished_ = true;
      // Done with this input once it is all taken and nothing more is pending.
      if (zs.avail_in == 0 && zs.avail_out != 0) break;
      if (status == Z_BUF_ERROR && produced == 0) break;
    }
    const size_t used = take - zs.avail_in;
    bytes += used;
    length -= used;
    if (used == 0 && !finished_) break;  // nothing more can be taken
  }
  return true;
}

bool NQDataDecompressor::uncompressBytes(const uint8_t* bytes, size_t length, fnd::Bytes& out, fnd::ErrorRef* err) {
  return uncompressBytes(
      bytes, length,
      [&out](uint8_t* piece, size_t n, fnd::ErrorRef*) {
        out.insert(out.end(), piece, piece + n);
        return true;
      },
      err);
}

bool NQDataDecompressor::verifyData(const uint8_t* bytes, size_t length, fnd::ErrorRef* err) {
  if (length == 0) return true;
  auto d = decompressor(err);
  if (!d) return false;
  if (!d->uncompressBytes(
          bytes, length, [](uint8_t*, size_t, fnd::ErrorRef*) { return true; }, err))
    return false;
  if (!d->finished_) {
    if (err) *err = inflateError(Z_DATA_ERROR, nullptr);  // truncated stream
    return false;
  }
  return true;
}

std::optional<fnd::Bytes> NQDataDecompressor::uncompressData(const uint8_t* bytes, size_t length, fnd::ErrorRef* err) {
  if (length == 0) return fnd::Bytes{};
  auto d = decompressor(err);
  if (!d) return std::nullopt;
  fnd::Bytes out;
  // Highly compressible bodies grow a lot; grow geometrically, never by halves of the input.
  out.reserve(length * 2);
  if (!d->uncompressBytes(bytes, length, out, err)) return std::nullopt;
  if (!d->finished_) {
    if (err) *err = inflateError(Z_DATA_ERROR, nullptr);  // truncated stream
    return std::nullopt;
  }
  return out;
}

bool NQDataDecompressor::uncompressDataFromFileToFile(const std::string& sourcePath, const std::string& destinationPath,
                                                      fnd::ErrorRef* err,
                                                      const std::function<void(uint8_t*, size_t)>& transform) {
  auto d = decompressor(err);
  if (!d) return false;
  return nqfile::rewriteFile(
      sourcePath, destinationPath, err,
      [&](const uint8_t* bytes, size_t length, const nqfile::RewriteWriter& write, bool&, fnd::ErrorRef* e) {
        if (length == 0) {
          // The source ended before the compressed stream did.
          if (!d->endedCleanly() && e) *e = inflateError(Z_DATA_ERROR, nullptr);
          return d->endedCleanly();
        }
        bool ok = d->uncompressBytes(
            bytes, length,
            [&](uint8_t* piece, size_t n, fnd::ErrorRef* pieceErr) {
              if (transform) transform(piece, n);
              return write(piece, n, pieceErr);
            },
            e);
        // Read to the end: another member may follow the one that ended.
        return ok;
      });
}
