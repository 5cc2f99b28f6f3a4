/*
 * Gzips bytes through one zlib stream held by Deflater: start() once, then push() for each piece,
 * the last with finish set. compressData() makes a single finishing push of the whole body.
 * compressDataFromFileToFile() pushes the pieces handed over by nqfile::rewriteFile and takes an
 * empty piece as the end of the source.
 */
#include "Class/RUXI-network/NQ/NQDataCompressor.h"

#include <zlib.h>

#include "Class/RUXI-network/NQ/NQFileSupport.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Platform/Foundation/Format.h"

namespace {

fnd::ErrorRef deflateError(int status) {
  return fnd::Error::make(
      NQHTTPRequestErrorDomain, NQErrorCompression,
      fnd::Dictionary{{fnd::kLocalizedDescriptionKey, fnd::format("Compression of data failed with code %d", status)}});
}

// Owns one deflate stream; ready_ keeps the destructor from ending a stream that never started.
class Deflater {
 public:
  bool start(fnd::ErrorRef* err) {
    // 15 window bits + 16: a gzip wrapper.
    int status = deflateInit2(&zs_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    if (status != Z_OK) {
      if (err) *err = deflateError(status);
      return false;
    }
    ready_ = true;
    return true;
  }
  ~Deflater() {
    if (ready_) deflateEnd(&zs_);
  }
  // Compresses a piece (finish on the last one); output appended.
  bool push(const uint8_t* bytes, size_t length, bool finish, fnd::Bytes& out, fnd::ErrorRef* err) {
    zs_.next_in = const_cast<Bytef*>(bytes);
    zs_.avail_in = static_cast<uInt>(length);
    uint8_t buffer[16384];
    int status;
    // A full buffer may mean that more output is pending, so the loop goes on while avail_out is
    // 0. A finishing push also runs until Z_STREAM_END, when the gzip trailer is out.
    do {
      zs_.next_out = buffer;
      zs_.avail_out = sizeof buffer;
      status = deflate(&zs_, finish ? Z_FINISH : Z_NO_FLUSH);
      if (status == Z_STREAM_ERROR) {
        if (err) *err = deflateError(status);
        return false;
      }
      out.insert(out.end(), buffer, buffer + (sizeof buffer - zs_.avail_out));
    } while (zs_.avail_out == 0 || (finish && status != Z_STREAM_END));
    return true;
  }

 private:
  z_stream zs_{};
  bool ready_ = false;
};

}  // namespace

std::optional<fnd::Bytes> NQDataCompressor::compressData(const fnd::Bytes& data, fnd::ErrorRef* err) {
  Deflater d;
  if (!d.start(err)) return std::nullopt;
  fnd::Bytes out;
  out.reserve(data.size() / 2 + 64);
  if (!d.push(data.data(), data.size(), true, out, err)) return std::nullopt;
  return out;
}

bool NQDataCompressor::compressDataFromFileToFile(const std::string& sourcePath, const std::string& destinationPath,
                                                  fnd::ErrorRef* err) {
  Deflater d;
  if (!d.start(err)) return false;
  fnd::Bytes out;
  return nqfile::rewriteFile(
      sourcePath, destinationPath, err,
      [&d, &out](const uint8_t* bytes, size_t length, const nqfile::RewriteWriter& write, bool&, fnd::ErrorRef* e) {
        // The buffer is shared by all pieces: left as it was, output already written would be
        // written again.
        out.clear();
        return d.push(bytes, length, length == 0, out, e) && write(out.data(), out.size(), e);
      });
}
