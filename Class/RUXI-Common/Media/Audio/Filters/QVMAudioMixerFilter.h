// QVMAudioMixerFilter: lays a short mono background clip under the voice, looped
// without a gap, scaled by bgMusicVolume and mixed with the saturating mix. The
// clip continues from block to block, so a filter belongs to one source.
// A clip without samples leaves the voice unchanged.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioFilter.h"

class QVAudioFilterItem;

class QVMAudioMixerFilter : public QVMAudioFilter {
 public:
  RUXI_CLASS(QVMAudioMixerFilter, QVMAudioFilter)

  // The whole clip in memory, at the volume (1.0 when 0 or less).
  QVMAudioMixerFilter(std::vector<int16_t> carrierSamples, float bgMusicVolume);

  // The clip of a loop choice: its localFilterPath when that file exists, else
  // Documents/online_audio_filters/<btnText>.caf when that exists; nil without
  // a clip or when it cannot be read.
  static std::shared_ptr<QVMAudioMixerFilter> initWithFilterItemBgMusicVolume(const QVAudioFilterItem& item,
                                                                              float bgMusicVolume);
  // A named preset loop ("mixedAudioName", "bgMusicVolume"): the application's
  // resource <name>.caf, else Documents/online_audio_filters/<name>.caf.
  template <class T>
  static std::shared_ptr<QVMAudioMixerFilter> initWithSettings(const fnd::Value& settings) {
    std::vector<int16_t> clip;
    if (!loadPresetClip(settings, &clip)) return nullptr;
    return std::make_shared<T>(std::move(clip), presetVolume(settings));
  }
  // The whole clip file (16-bit mono PCM) read into memory; nil (logged) when
  // it cannot be read.
  static std::shared_ptr<QVMAudioMixerFilter> initWithFilterPathBgMusicVolume(const std::string& path,
                                                                              float bgMusicVolume);
  static bool loadCarrierSamples(const std::string& path, std::vector<int16_t>* samples);

  uint32_t doFilterSampleNumber(int16_t* samples, uint32_t sampleNumber) override;
  void doMixSourceSamplesCarrierSamplesSampleNumber(int16_t* source, const int16_t* carrier,
                                                    uint32_t sampleNumber) const;

  const std::vector<int16_t>& carrierSamples() const { return carrierSamples_; }
  uint32_t carrierSampleCount() const { return static_cast<uint32_t>(carrierSamples_.size()); }
  uint32_t currentSampleNumber() const { return currentSampleNumber_; }

  // Clips longer than this many samples (10 minutes) are cut when loaded: the
  // length comes from the file header and loops are short.
  static constexpr uint64_t kMaxCarrierSamples = 16000ull * 600;

 private:
  static bool loadPresetClip(const fnd::Value& settings, std::vector<int16_t>* clip);
  static float presetVolume(const fnd::Value& settings);

  std::vector<int16_t> carrierSamples_;
  uint32_t currentSampleNumber_ = 0;
};

// The named preset loops; each is a mixer with its own clip.
class QVMAudioFMFilter : public QVMAudioMixerFilter {
 public:
  RUXI_CLASS(QVMAudioFMFilter, QVMAudioMixerFilter)
  using QVMAudioMixerFilter::QVMAudioMixerFilter;
};
class QVMAudioHappyFilter : public QVMAudioMixerFilter {
 public:
  RUXI_CLASS(QVMAudioHappyFilter, QVMAudioMixerFilter)
  using QVMAudioMixerFilter::QVMAudioMixerFilter;
};
class QVMAudioRelaxFilter : public QVMAudioMixerFilter {
 public:
  RUXI_CLASS(QVMAudioRelaxFilter, QVMAudioMixerFilter)
  using QVMAudioMixerFilter::QVMAudioMixerFilter;
};
class QVMAudioHipHopFilter : public QVMAudioMixerFilter {
 public:
  RUXI_CLASS(QVMAudioHipHopFilter, QVMAudioMixerFilter)
  using QVMAudioMixerFilter::QVMAudioMixerFilter;
};
