// gzip packing and unpacking of whole buffers (zlib).
#pragma once

#include <optional>

#include "Platform/Foundation/Value.h"

namespace NSDataVyGZIP {

// The gzip form of the bytes; empty bytes come back unchanged; nil when the
// compressor cannot be set up.
std::optional<fnd::Bytes> gzipPack(const fnd::Bytes& data);
// The inflated bytes of a gzip or zlib stream (the header is detected): every
// member of a multi-member gzip stream, zero padding after it allowed; empty
// bytes come back unchanged; nil when the stream is damaged, incomplete or
// followed by other bytes.
std::optional<fnd::Bytes> gzipUnpack(const fnd::Bytes& data);
// The length in KiB, fractional.
double sizeKB(const fnd::Bytes& data);

}  // namespace NSDataVyGZIP
