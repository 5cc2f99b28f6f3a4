// QVMAudioSimpleMixFilter: runs a piece of music (stereo 16-bit frames; only the
// first channel is mixed) alongside the voice, read block by block from its open
// file, wrapping to the music's start at its end, scaled by bgMusicVolume and
// mixed with the saturating mix. Background that could not be read (music
// shorter than a block, a failing read) is silence, never stale memory. Without
// music the voice passes unchanged.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioFilter.h"

class QVAudioFilterItem;

class QVMAudioSimpleMixFilter : public QVMAudioFilter {
 public:
  RUXI_CLASS(QVMAudioSimpleMixFilter, QVMAudioFilter)

  // The open music file, as the mix reads it.
  class CarrierFile {
   public:
    virtual ~CarrierFile() = default;
    // Frames in the file.
    virtual uint64_t frameCount() const = 0;
    // Reads up to count interleaved stereo frames from the frame position into
    // out; answers the frames read, or -1 on an error (logged by the file).
    virtual int64_t readFrames(uint64_t start, uint32_t count, int16_t* out) = 0;
  };

  // A preset choice: no music, the voice passes unchanged.
  explicit QVMAudioSimpleMixFilter(const fnd::Value& settings);
  // The music at the volume (1.0 when 0 or less).
  QVMAudioSimpleMixFilter(std::unique_ptr<CarrierFile> audioFile, float bgMusicVolume);
  ~QVMAudioSimpleMixFilter() override;
  // The music of a custom-mix choice (its localFilterPath, 16-bit PCM, stereo
  // or mono), kept open; nil when it cannot be opened.
  static std::shared_ptr<QVMAudioSimpleMixFilter> initWithFilterItemBgMusicVolume(const QVAudioFilterItem& item,
                                                                                  float bgMusicVolume);

  uint32_t doFilterSampleNumber(int16_t* samples, uint32_t sampleNumber) override;
  void doMixSourceSamplesCarrierSamplesSampleNumber(int16_t* source, const int16_t* carrierFrames,
                                                    uint32_t sampleNumber) const;

  uint32_t carrierSampleCount() const { return carrierSampleCount_; }
  uint32_t currentSampleNumber() const { return currentSampleNumber_; }

 private:
  uint32_t carrierSampleCount_ = 0;
  uint32_t currentSampleNumber_ = 0;
  std::unique_ptr<CarrierFile> audioFile_;
  std::vector<int16_t> frames_;
};
