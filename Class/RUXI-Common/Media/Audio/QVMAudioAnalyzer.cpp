/*
 * Finds the loudest sample of a 16-bit PCM file by reading it through one reused buffer. The peak
 * is returned on the calling thread and also posted from the main queue, so listeners may hear of
 * it after the caller has it.
 */
#include "Class/RUXI-Common/Media/Audio/QVMAudioAnalyzer.h"

#include <cstdlib>
#include <memory>
#include <vector>

#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Media/AudioFile.h"

namespace QVMAudioAnalyzer {

float getMaxValue(const std::string& path) { return startWithFilePath(path); }

float startWithFilePath(const std::string& path) {
  std::unique_ptr<media::AudioFile> file;
  if (media::AudioFile::open(path, &file) != media::kNoErr) return 0;
  const media::StreamDescription format = file->dataFormat();
  const uint64_t packets = file->packetCount();
  const uint32_t upperBound = file->packetSizeUpperBound();
  if (!format.isPCM16() || upperBound == 0) return 0;
  constexpr uint32_t kBlock = 10240;
  // Sized for a full block of the largest packets: with 2-byte packets that is 10240 samples, with
  // 4-byte packets 20480.
  std::vector<int16_t> buffer(static_cast<size_t>(upperBound) * kBlock / 2);
  int32_t peak = 0;
  for (uint64_t at = 0; at < packets;) {
    uint32_t count = kBlock;
    uint32_t bytes = static_cast<uint32_t>(buffer.size() * 2);
    if (file->readPackets(&bytes, nullptr, static_cast<int64_t>(at), &count, buffer.data()) != media::kNoErr ||
        count == 0) {
      break;
    }
    // Counts samples, not packets, so all channels share one peak. Widening first lets -32768
    // become 32768.
    for (uint32_t i = 0; i < bytes / 2; ++i) peak = std::max(peak, std::abs(static_cast<int32_t>(buffer[i])));
    at += count;
  }
  file->close();
  const float result = static_cast<float>(peak);
  fnd::dispatchMain([path, result] {
    fnd::NotificationCenter::defaultCenter().post(kQVMAudioAnalyzedNotification, nullptr,
                                                  fnd::Dictionary{{"filePath", path}, {"maxVolume", result}});
  });
  return result;
}

}  // namespace QVMAudioAnalyzer
