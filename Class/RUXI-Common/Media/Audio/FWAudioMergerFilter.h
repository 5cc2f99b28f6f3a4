// FWAudioMergerFilter: joins audio files of any readable kind into one CAF file
// of 16-bit mono PCM at the smallest sample rate among them, each input
// converted on reading and appended in order.
//
// Threading: any thread (pure file work).
#pragma once

#include <string>
#include <vector>

#include "Platform/Media/AudioTypes.h"

namespace FWAudioMergerFilter {

// Inputs are file URLs or paths. NO when the rate cannot be worked out (logged
// "比特率获取失败"), the output cannot be created or any input fails.
bool mergeAudioFilePathsOutputPathDefaultSampleRate(const std::vector<std::string>& audioFilePaths,
                                                    const std::string& outputPath, double defaultSampleRate);
// The smallest rate among the inputs, starting from the default (16000 when 0);
// 0 when any input cannot be opened or its format read.
double minmSampleRateWithInputFilesDefaultSamplRate(const std::vector<std::string>& audioFilePaths,
                                                    double defaultSampleRate);
// Linear PCM, signed integer and packed, 16 bits, one frame per packet.
media::StreamDescription setDefaultAudioFormatFlagsSampleRateNumChannels(double sampleRate, uint32_t numChannels);

}  // namespace FWAudioMergerFilter
