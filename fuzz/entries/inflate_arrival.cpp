// Inflating a compressed body as it arrives. Input: one byte choosing the piece
// size, then the body. Inflated piece by piece, the body gives the same bytes as
// inflated whole, succeeds exactly when the whole inflation does, and so does
// the file-to-file path.
#include <fstream>

#include "Class/RUXI-network/NQ/NQDataDecompressor.h"
#include "Platform/Foundation/FileManager.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 1 << 14) return 0;
  size_t piece = 1 + data[0] % 64;
  if (data[0] & 0x80) piece = 1 + static_cast<size_t>(data[0] & 0x7f) * 97;
  const uint8_t* body = data + 1;
  size_t length = size - 1;
  // An empty body is no compressed stream: the whole-data path passes it through
  // and nothing ever arrives piece by piece.
  if (length == 0) return 0;

  fnd::ErrorRef wholeError;
  auto whole = NQDataDecompressor::uncompressData(body, length, &wholeError);
  FUZZ_CHECK(whole.has_value() == (wholeError == nullptr), "a failure comes with an error");

  auto d = NQDataDecompressor::decompressor();
  FUZZ_CHECK(d != nullptr, "zlib starts");
  fnd::Bytes out;
  bool ok = true;
  for (size_t at = 0; at < length && ok; at += piece) {
    fnd::ErrorRef error;
    ok = d->uncompressBytes(body + at, std::min(piece, length - at), out, &error);
    FUZZ_CHECK(ok == (error == nullptr), "a failed piece comes with an error");
  }
  bool pieceResult = ok && d->finishedStream();
  FUZZ_CHECK(pieceResult == whole.has_value(), std::string("pieces ") + (pieceResult ? "inflate" : "fail") +
                                                   " where the whole body " + (whole ? "inflates" : "fails"));
  if (whole) FUZZ_CHECK(out == *whole, "pieces give the same bytes as the whole body");

  if (data[0] & 0x40) {
    std::string source = fuzzsupport::homeFile("inflate-source");
    std::string destination = fuzzsupport::homeFile("inflate-destination");
    fnd::FileManager::removeItem(destination);
    {
      std::ofstream f(source, std::ios::binary | std::ios::trunc);
      f.write(reinterpret_cast<const char*>(body), static_cast<std::streamsize>(length));
    }
    fnd::ErrorRef fileError;
    bool fileOk = NQDataDecompressor::uncompressDataFromFileToFile(source, destination, &fileError);
    FUZZ_CHECK(fileOk == whole.has_value(), std::string("file to file ") + (fileOk ? "inflates" : "fails"));
    auto written = fnd::FileManager::readFile(destination);
    if (whole) {
      FUZZ_CHECK(written && *written == *whole, "the file holds the inflated bytes");
    } else {
      FUZZ_CHECK(!written, "nothing is left at the destination on failure");
    }
  }
  return 0;
}
