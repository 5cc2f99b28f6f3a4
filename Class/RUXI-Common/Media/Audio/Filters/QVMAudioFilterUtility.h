// QVMAudioFilterUtility: sample arithmetic shared by the filters.
//
// Threading: pure functions, callable from any thread.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "Platform/Foundation/Value.h"

namespace QVMAudioFilterUtility {

// The saturating mix of two samples: within -32767..32767, not symmetric
// around zero (a sample mixed with its negation does not give 0).
int32_t mixedValue1Value2(int16_t value1, int16_t value2);

// A product computed in floating point, truncated towards zero as the filters
// store it, saturated to the 16-bit range (NaN gives 0).
inline int16_t saturatedSample(double v) {
  if (!(v == v)) return 0;
  if (v >= 32767.0) return 32767;
  if (v <= -32768.0) return -32768;
  return static_cast<int16_t>(v);
}

// A mixed value stored as a sample.
inline int16_t mixed(int16_t value1, int16_t value2) { return static_cast<int16_t>(mixedValue1Value2(value1, value2)); }

// Seconds of audio in the file (packets x frames per packet / rate); 0 when
// its packet count cannot be read.
double durationWithAudioFileUrl(const std::string& path);
// A CAF file in the first source's format holding the first source's packets,
// then the second's (constant-size formats only); NO when a file cannot be
// opened or created, a property cannot be read or the formats differ.
bool jointAudioFileWithAudioFileOutputFile(const std::string& first, const std::string& second,
                                           const std::string& output);
// Starts an auto-boost of the source over the regions into
// "<source without its last 4 characters>_regioned.caf"; NO for an empty path
// or a missing file. The blocks run as the boost converter's do.
bool makeRegionedAudioFileWithSourceFileRegionsSuccessBlockFailureBlock(
    const std::string& sourceFile, const fnd::Value& regions, std::function<void(const std::string&)> successBlock,
    std::function<void()> failureBlock);

}  // namespace QVMAudioFilterUtility
