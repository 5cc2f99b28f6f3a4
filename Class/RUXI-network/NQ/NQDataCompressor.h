// NQDataCompressor: gzip-compresses request bodies, whole or from one file into
// another. Failures are errors of the request domain with code 11.
//
// Threading: stateless functions, callable from any thread.
#pragma once

#include <optional>
#include <string>

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Value.h"

class NQDataCompressor {
 public:
  static std::optional<fnd::Bytes> compressData(const fnd::Bytes& data, fnd::ErrorRef* err);
  // Compresses source into destination (nothing is left at destination on failure).
  static bool compressDataFromFileToFile(const std::string& sourcePath, const std::string& destinationPath,
                                         fnd::ErrorRef* err);
};
