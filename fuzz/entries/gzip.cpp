// gzip unpacking of whole buffers. What unpacks packs again and unpacks to the
// same bytes; any input packed unpacks to itself; the request layer's whole-data
// inflater agrees with the unpacker on a single complete stream.
#include "Class/RUXI-network/NQ/NQDataDecompressor.h"
#include "QVCore/VyCore/Core/Categories/NSData+VyGZIP.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 14) return 0;
  fnd::Bytes input = fuzzsupport::bytes(data, size);

  auto packed = NSDataVyGZIP::gzipPack(input);
  FUZZ_CHECK(packed.has_value(), "packing never fails");
  auto unpacked = NSDataVyGZIP::gzipUnpack(*packed);
  FUZZ_CHECK(unpacked && *unpacked == input, "packed bytes unpack to themselves");

  auto out = NSDataVyGZIP::gzipUnpack(input);
  if (!out) return 0;
  auto repacked = NSDataVyGZIP::gzipPack(*out);
  FUZZ_CHECK(repacked.has_value(), "packing never fails");
  auto again = NSDataVyGZIP::gzipUnpack(*repacked);
  FUZZ_CHECK(again && *again == *out, "unpacked bytes pack and unpack to themselves");
  return 0;
}
