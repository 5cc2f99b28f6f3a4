/*
 * Joins audio files end to end into one mono, 16-bit PCM file in a CAF container. The merge first
 * opens the inputs to find the lowest sample rate, then creates the output at that rate and
 * appends the inputs in list order, converted to it. One write position runs through all of them,
 * so an input starts where the one before it ended. The first failure stops the work and returns
 * false.
 */
#include "Class/RUXI-Common/Media/Audio/FWAudioMergerFilter.h"

#include <algorithm>
#include <memory>

#include "Platform/Media/AudioDecoder.h"
#include "Platform/Media/AudioFile.h"
#include "QVCore/VyCore/Core/LOG.h"

namespace FWAudioMergerFilter {

namespace {

std::string mergerFilePath(const std::string& url) {
  constexpr std::string_view kScheme = "file://";
  return url.compare(0, kScheme.size(), kScheme) == 0 ? url.substr(kScheme.size()) : url;
}

// Appends the input, converted to the output's rate and channels, in chunks of
// 4096 bytes.
bool writeAudioFileWithURLToAudioFileWithFormat(const std::string& url, const media::StreamDescription& format,
                                                media::AudioFile& output, int64_t* position) {
  std::unique_ptr<media::AudioDecoder> decoder;
  if (media::AudioDecoder::open(mergerFilePath(url), format.sampleRate, format.channelsPerFrame, &decoder) !=
      media::kNoErr) {
    return false;
  }
  // The chunk holds 2048 samples of 2 bytes. Mono has 2 bytes a frame, so 2048 frames are read at
  // a time; stereo would have 4, so 1024 frames. Either fills the buffer exactly.
  const int64_t framesPerChunk = 4096 / format.bytesPerFrame;
  std::vector<int16_t> chunk(static_cast<size_t>(4096 / 2));
  for (;;) {
    int64_t frames = 0;
    if (decoder->read(chunk.data(), framesPerChunk, &frames) != media::kNoErr) return false;
    // Zero frames without an error marks the end of the input.
    if (frames == 0) return true;
    uint32_t packets = static_cast<uint32_t>(frames);
    // packets goes in as the number to write and comes back as the number written; a short write
    // counts as failure. Frames can be passed as packets because the format has one frame per
    // packet.
    if (output.writePackets(packets * format.bytesPerFrame, nullptr, *position, &packets, chunk.data()) !=
            media::kNoErr ||
        packets != static_cast<uint32_t>(frames)) {
      return false;
    }
    *position += packets;
  }
}

}  // namespace

// Samples take 2 bytes, so a frame is 2 bytes in mono and 4 in stereo. Packet and frame sizes must
// stay equal, as the copying loop counts both as one.
media::StreamDescription setDefaultAudioFormatFlagsSampleRateNumChannels(double sampleRate, uint32_t numChannels) {
  media::StreamDescription d;
  d.sampleRate = sampleRate;
  d.formatID = media::kFormatLinearPCM;
  d.formatFlags = media::kFormatFlagIsSignedInteger | media::kFormatFlagIsPacked;
  d.bitsPerChannel = 16;
  d.channelsPerFrame = numChannels;
  d.bytesPerFrame = 2 * numChannels;
  d.bytesPerPacket = 2 * numChannels;
  d.framesPerPacket = 1;
  return d;
}

double minmSampleRateWithInputFilesDefaultSamplRate(const std::vector<std::string>& audioFilePaths,
                                                    double defaultSampleRate) {
  // The default is an upper limit, not just a fallback: with 16000, inputs of 44100 and 22050 give
  // 16000, while one of 8000 brings the result down to 8000. An empty list gives the limit itself.
  double rate = defaultSampleRate > 0 ? defaultSampleRate : 16000;
  for (const std::string& url : audioFilePaths) {
    std::unique_ptr<media::AudioDecoder> decoder;
    // 0 stands for failure, which no valid result can equal since the rates kept are above 0.
    if (media::AudioDecoder::open(mergerFilePath(url), 0, 0, &decoder) != media::kNoErr) return 0;
    const double inputRate = decoder->sourceFormat().sampleRate;
    // Written as a negation so that a NaN rate is refused too.
    if (!(inputRate > 0)) return 0;
    rate = std::min(rate, inputRate);
  }
  return rate;
}

bool mergeAudioFilePathsOutputPathDefaultSampleRate(const std::vector<std::string>& audioFilePaths,
                                                    const std::string& outputPath, double defaultSampleRate) {
  const double rate = minmSampleRateWithInputFilesDefaultSamplRate(audioFilePaths, defaultSampleRate);
  // An input that cannot be opened ends the merge here, before the output is created.
  if (rate == 0) {
    LOG::error("Audio", "比特率获取失败");
    return false;
  }
  const media::StreamDescription format = setDefaultAudioFormatFlagsSampleRateNumChannels(rate, 1);
  std::unique_ptr<media::AudioFile> output;
  if (media::AudioFile::create(mergerFilePath(outputPath), media::kFileTypeCAF, format, true, &output) !=
      media::kNoErr) {
    return false;
  }
  // Counted in packets, not bytes, and advanced by the writer for all inputs in turn.
  int64_t position = 0;
  for (const std::string& url : audioFilePaths) {
    if (!writeAudioFileWithURLToAudioFileWithFormat(url, format, *output, &position)) {
      output->close();
      return false;
    }
  }
  // The result of closing decides success, so an error at that last step is still reported.
  return output->close() == media::kNoErr;
}

}  // namespace FWAudioMergerFilter
