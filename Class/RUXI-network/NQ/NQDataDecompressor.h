// NQDataDecompressor: inflates gzip (or zlib) bodies, piece by piece as they
// arrive, whole, or from one file into another. Failures are errors of the
// request domain with code 11.
//
// Threading: one decompressor per request, used by one thread at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Value.h"

class NQDataDecompressor {
 public:
  NQDataDecompressor();
  ~NQDataDecompressor();
  NQDataDecompressor(const NQDataDecompressor&) = delete;
  NQDataDecompressor& operator=(const NQDataDecompressor&) = delete;

  // A ready decompressor, nullptr (and *err) when zlib cannot start one.
  static std::unique_ptr<NQDataDecompressor> decompressor(fnd::ErrorRef* err = nullptr);

  // Receives inflated output in pieces of at most kOutputPiece bytes; the
  // bytes may be changed in place; false (and *err) stops the inflation.
  using Sink = std::function<bool(uint8_t* bytes, size_t length, fnd::ErrorRef* err)>;
  static constexpr size_t kOutputPiece = 65536;

  // Inflates the next piece, handing the output to sink as it is made: memory
  // stays bounded whatever the compression ratio. Bytes after the end of the
  // compressed stream are ignored, except a further gzip member, which is
  // inflated in turn.
  bool uncompressBytes(const uint8_t* bytes, size_t length, const Sink& sink, fnd::ErrorRef* err);
  // The same, the output appended to out.
  bool uncompressBytes(const uint8_t* bytes, size_t length, fnd::Bytes& out, fnd::ErrorRef* err);
  // True once the whole compressed stream has been seen.
  bool finishedStream() const { return finished_; }
  // True once any compressed byte was given.
  bool receivedInput() const { return receivedInput_; }
  // Whether what was given ends as it should: an empty input (an empty body)
  // or a whole compressed stream. A stream cut short is not.
  bool endedCleanly() const { return finished_ || !receivedInput_; }

  // Whether data is one whole compressed stream (or nothing at all), inflating
  // it without keeping the output; false and *err (code 11) when it is corrupt
  // or cut short.
  static bool verifyData(const uint8_t* bytes, size_t length, fnd::ErrorRef* err);

  // Whole data; an empty input gives empty data; nullopt (and *err) for
  // corrupt or truncated input.
  static std::optional<fnd::Bytes> uncompressData(const uint8_t* bytes, size_t length, fnd::ErrorRef* err);
  static std::optional<fnd::Bytes> uncompressData(const fnd::Bytes& data, fnd::ErrorRef* err) {
    return uncompressData(data.data(), data.size(), err);
  }
  // Inflates source into destination (replaced only when the whole stream
  // inflated; nothing is left at destination on failure). An empty source
  // gives an empty destination.
  // transform, when given, is applied to the inflated bytes before they are written.
  static bool uncompressDataFromFileToFile(const std::string& sourcePath, const std::string& destinationPath,
                                           fnd::ErrorRef* err,
                                           const std::function<void(uint8_t*, size_t)>& transform = nullptr);

 private:
  struct Stream;
  std::unique_ptr<Stream> stream_;
  bool finished_ = false;
  bool receivedInput_ = false;
  bool isGzip_ = false;
  bool pendingMagic_ = false;  // the last piece ended with 0x1f after a member
  bool ignoringRest_ = false;  // what follows the stream is not a member
};
