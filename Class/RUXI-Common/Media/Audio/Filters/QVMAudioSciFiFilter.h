// QVMAudioSciFiFilter: ring modulation with a carrier of factor x 4000 Hz.
//
// One phase is shared by every ring-modulation filter of the process and kept
// from filter to filter; it is guarded, a whole block at a time.
#pragma once

#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioFilter.h"

class QVMAudioSciFiFilter : public QVMAudioFilter {
 public:
  RUXI_CLASS(QVMAudioSciFiFilter, QVMAudioFilter)

  // Reads "factor" (0 when missing: a carrier of practically 0 Hz).
  explicit QVMAudioSciFiFilter(const fnd::Value& settings);

  uint32_t doFilterSampleNumber(int16_t* samples, uint32_t sampleNumber) override;

  float factor() const { return factor_; }
  void setFactor(float v) { factor_ = v; }

  // The shared phase, in cycles (0 <= p <= 1).
  static float sharedPhase();
  static void setSharedPhase(float p);

 private:
  float factor_ = 0.0f;
};
