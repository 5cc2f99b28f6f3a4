#include "Class/RUXI-network/NQ/NQDataDecompressor.h"

#include <zlib.h>

#include <cstdio>

#include "Class/RUXI-network/NQ/NQFileSupport.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Format.h"

namespace {

constexpr size_t kChunk = 262144;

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

bool NQDataDecompressor::uncompressBytes(const uint8_t* bytes, size_t length, fnd::Bytes& out, fnd::ErrorRef* err) {
  if (finished_ || length == 0) return true;
  z_stream& zs = stream_->zs;
  zs.next_in = const_cast<Bytef*>(bytes);
  zs.avail_in = static_cast<uInt>(length);
  uint8_t buffer[16384];
  while (zs.avail_in > 0) {
    zs.next_out = buffer;
    zs.avail_out = sizeof buffer;
    int status = inflate(&zs, Z_NO_FLUSH);
    size_t produced = sizeof buffer - zs.avail_out;
    out.insert(out.end(), buffer, buffer + produced);
    if (status == Z_STREAM_END) {
      finished_ = true;
      break;
    }
    if (status == Z_BUF_ERROR && produced == 0) break;  // needs more input
    if (status != Z_OK && status != Z_BUF_ERROR) {
      if (err) *err = inflateError(status, &zs);
      return false;
    }
  }
  // Output may still be pending with no input left.
  while (!finished_) {
    zs.next_out = buffer;
    zs.avail_out = sizeof buffer;
    int status = inflate(&zs, Z_NO_FLUSH);
    size_t produced = sizeof buffer - zs.avail_out;
    out.insert(out.end(), buffer, buffer + produced);
    if (status == Z_STREAM_END) finished_ = true;
    if (produced == 0 || status == Z_BUF_ERROR) break;
    if (status != Z_OK && status != Z_STREAM_END) {
      if (err) *err = inflateError(status, &zs);
      return false;
    }
  }
  return true;
}

std::optional<fnd::Bytes> NQDataDecompressor::uncompressData(const uint8_t* bytes, size_t length, fnd::ErrorRef* err) {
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

bool NQDataDecompressor::uncompressDataFromFileToFile(const std::string& sourcePath,
                                                       const std::string& destinationPath, fnd::ErrorRef* err,
                                                       const std::function<void(uint8_t*, size_t)>& transform) {
  nqfile::File in;
  if (!in.open(sourcePath, nqfile::File::Mode::Read, err)) return false;
  std::string partial = nqfile::makeSiblingTemporaryFile(destinationPath, err);
  if (partial.empty()) return false;
  nqfile::File out;
  auto fail = [&](fnd::ErrorRef e) {
    out.close();
    fnd::FileManager::removeItem(partial);
    if (err) *err = std::move(e);
    return false;
  };
  if (!out.open(partial, nqfile::File::Mode::Truncate, err)) return fail(err ? *err : nullptr);
  auto d = decompressor(err);
  if (!d) return fail(err ? *err : nullptr);
  std::vector<uint8_t> buffer(kChunk);
  fnd::Bytes inflated;
  while (true) {
    long n = in.read(buffer.data(), buffer.size());
    if (n < 0) return fail(fnd::FileManager::posixError(errno, sourcePath));
    if (n == 0) break;
    inflated.clear();
    fnd::ErrorRef e;
    if (!d->uncompressBytes(buffer.data(), static_cast<size_t>(n), inflated, &e)) return fail(e);
    if (transform) transform(inflated.data(), inflated.size());
    if (!out.write(inflated.data(), inflated.size(), &e)) return fail(e);
    if (d->finished_) break;
  }
  if (!d->finished_) return fail(inflateError(Z_DATA_ERROR, nullptr));
  fnd::ErrorRef e;
  if (!out.close(&e)) return fail(e);
  if (std::rename(partial.c_str(), destinationPath.c_str()) != 0) return fail(fnd::FileManager::posixError(errno, destinationPath));
  return true;
}
