// QVMAudioAnalyzer: the peak of a 16-bit PCM file (the largest absolute sample,
// 32768 for -32768), read in blocks of 10240 packets.
//
// Threading: any thread; the "QVMAudioAnalyzed" notification is posted on the
// main queue (with {"filePath", "maxVolume"} as its user info).
#pragma once

#include <string>

namespace QVMAudioAnalyzer {

inline constexpr const char* kQVMAudioAnalyzedNotification = "QVMAudioAnalyzed";

// The peak; 0 (and no notification) when the file cannot be opened or read.
float getMaxValue(const std::string& path);
float startWithFilePath(const std::string& path);

}  // namespace QVMAudioAnalyzer
