/*
 * Mixes a looping clip, held wholly in memory, into the voice block by block. The factories
 * resolve a file and loadCarrierSamples reads it; the constructor limits the length and settles
 * the volume. doFilterSampleNumber then gathers the next stretch of the loop in a temporary block
 * and mixes it in, with currentSampleNumber_ as the only state that moves, so blocks must arrive
 * in playing order.
 */
#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioMixerFilter.h"

#include <algorithm>

#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioFilterUtility.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioFilterItem.h"
#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Media/AudioFile.h"
#include "QVCore/VyCore/Core/LOG.h"

namespace {

// Downloaded loops: Documents/online_audio_filters/<name>.caf, for plain names.
std::optional<std::string> onlineLoopPath(const std::optional<std::string>& name) {
  // The name becomes part of a path, so it is checked before it is joined; a refused name gives
  // the same nullopt as an absent file.
  if (!name || !fnd::isSafePathComponent(*name)) return std::nullopt;
  const std::string path = fnd::AppHome::documentsPath() + "/online_audio_filters/" + *name + ".caf";
  if (!fnd::FileManager::fileExists(path)) return std::nullopt;
  return path;
}

}  // namespace

// On false the caller must ignore *samples: it may already be resized or even filled, since a
// failing close is reported after a good read.
bool QVMAudioMixerFilter::loadCarrierSamples(const std::string& path, std::vector<int16_t>* samples) {
  std::unique_ptr<media::AudioFile> file;
  media::OSStatus status = media::AudioFile::open(path, &file);
  if (status != media::kNoErr) {
    LOG::errorMessageError("Audio", "open mixed file", status);
    return false;
  }
  const media::StreamDescription& format = file->dataFormat();
  // Below, one packet is counted as one 16-bit sample. A stereo packet holds two, which would not
  // fit the buffer, so stereo is refused here.
  if (!format.isPCM16() || format.channelsPerFrame != 1) {
    LOG::errorMessageError("Audio", "open mixed file", media::kFileUnsupportedDataFormatError);
    return false;
  }
  uint64_t packets = 0;
  uint32_t size = sizeof packets;
  status = file->getProperty(media::kFilePropertyAudioDataPacketCount, &size, &packets);
  if (status != media::kNoErr) {
    LOG::errorMessageError("Audio", "read carrier file property (AudioDataPacketCount)", status);
    return false;
  }
  // The count comes from the file header: never allocate past the cap.
  packets = std::min<uint64_t>(packets, kMaxCarrierSamples);
  samples->assign(static_cast<size_t>(packets), 0);
  // The cap keeps this within 32 bits: at most 9,600,000 samples, or 19,200,000 bytes.
  uint32_t bytes = static_cast<uint32_t>(packets * 2);
  uint32_t count = static_cast<uint32_t>(packets);
  status = file->readPackets(&bytes, nullptr, 0, &count, samples->data());
  if (status != media::kNoErr) {
    LOG::errorMessageError("Audio", "read carrier file", status);
    return false;
  }
  // Cuts the clip to what was really read; zeros left at its end would be heard as a gap on every
  // turn of the loop. With 1000 packets announced and 1600 bytes read, 800 samples remain.
  samples->resize(bytes / 2);
  LOG::debug("Audio", "read carrier samples %ld", static_cast<long>(samples->size()));
  status = file->close();
  if (status != media::kNoErr) {
    LOG::errorMessageError("Audio", "close carrier file", status);
    return false;
  }
  return true;
}

std::shared_ptr<QVMAudioMixerFilter> QVMAudioMixerFilter::initWithFilterPathBgMusicVolume(const std::string& path,
                                                                                          float bgMusicVolume) {
  std::vector<int16_t> clip;
  if (!loadCarrierSamples(path, &clip)) return nullptr;
  return std::make_shared<QVMAudioMixerFilter>(std::move(clip), bgMusicVolume);
}

std::shared_ptr<QVMAudioMixerFilter> QVMAudioMixerFilter::initWithFilterItemBgMusicVolume(const QVAudioFilterItem& item,
                                                                                          float bgMusicVolume) {
  std::optional<std::string> path;
  if (item.localFilterAvaliable()) {
    path = item.localFilterPath();
  } else {
    path = onlineLoopPath(item.btnText());
  }
  if (!path) return nullptr;
  return initWithFilterPathBgMusicVolume(*path, bgMusicVolume > 0 ? bgMusicVolume : 1.0f);
}

bool QVMAudioMixerFilter::loadPresetClip(const fnd::Value& settings, std::vector<int16_t>* clip) {
  const std::string* name = settings["mixedAudioName"].stringPtr();
  if (!name || !fnd::isSafePathComponent(*name)) return false;
  std::string path = fnd::Bundle::main().pathForResource(*name, "caf");
  // An empty answer and a path without a file both lead to the downloaded loop of the same name.
  if (path.empty() || !fnd::FileManager::fileExists(path)) {
    const std::optional<std::string> online = onlineLoopPath(*name);
    if (!online) return false;
    path = *online;
  }
  return loadCarrierSamples(path, clip);
}

float QVMAudioMixerFilter::presetVolume(const fnd::Value& settings) {
  // A volume of 0 or less counts as not given and plays the clip at its own level, so a preset
  // cannot mute its loop with 0.
  const float volume = static_cast<float>(settings["bgMusicVolume"].doubleValue());
  return volume > 0 ? volume : 1.0f;
}

QVMAudioMixerFilter::QVMAudioMixerFilter(std::vector<int16_t> carrierSamples, float bgMusicVolume)
    : carrierSamples_(std::move(carrierSamples)) {
  // Clips handed in directly have not passed the cap in loadCarrierSamples. It also lets
  // carrierSampleCount narrow the size to 32 bits without loss.
  if (carrierSamples_.size() > kMaxCarrierSamples) carrierSamples_.resize(kMaxCarrierSamples);
  setBgMusicVolume(bgMusicVolume > 0 ? bgMusicVolume : 1.0f);
}

void QVMAudioMixerFilter::doMixSourceSamplesCarrierSamplesSampleNumber(int16_t* source, const int16_t* carrier,
                                                                       uint32_t sampleNumber) const {
  const float volume = bgMusicVolume();
  for (uint32_t k = 0; k < sampleNumber; ++k) {
    // Saturated before the mix as well: 20000 at volume 2 gives 40000, which does not fit 16 bits
    // and is held at the limit.
    const int16_t background = QVMAudioFilterUtility::saturatedSample(static_cast<float>(carrier[k]) * volume);
    source[k] = QVMAudioFilterUtility::mixed(source[k], background);
  }
}

uint32_t QVMAudioMixerFilter::doFilterSampleNumber(int16_t* samples, uint32_t sampleNumber) {
  const uint32_t count = carrierSampleCount();
  // An empty clip has to leave here, before the modulo below divides by its length.
  if (count == 0 || sampleNumber == 0) return sampleNumber;
  const uint32_t start = currentSampleNumber_ % count;
  currentSampleNumber_ += sampleNumber;
  // Sample k of the background is clip[(start + k) mod C], built in whole runs.
  std::vector<int16_t> background(sampleNumber);
  uint32_t filled = 0;
  uint32_t position = start;
  // The first run goes from start to the clip's end, later ones begin at 0. With a clip of 5
  // samples, start 3 and a block of 9, the runs are 2, 5 and 2, so a block may be longer than the
  // clip.
  while (filled < sampleNumber) {
    const uint32_t run = std::min(count - position, sampleNumber - filled);
    std::copy_n(carrierSamples_.data() + position, run, background.data() + filled);
    filled += run;
    position = 0;
  }
  doMixSourceSamplesCarrierSamplesSampleNumber(samples, background.data(), sampleNumber);
  return sampleNumber;
}
