// QVMAudioBoostFilter: a plain gain ("multiple"); a multiple of exactly 1 leaves
// the block untouched. Products beyond the 16-bit range saturate.
#pragma once

#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioFilter.h"

class QVMAudioBoostFilter : public QVMAudioFilter {
 public:
  RUXI_CLASS(QVMAudioBoostFilter, QVMAudioFilter)

  // Reads "multiple".
  explicit QVMAudioBoostFilter(const fnd::Value& settings);

  uint32_t doFilterSampleNumber(int16_t* samples, uint32_t sampleNumber) override;

  float multiple() const { return multiple_; }

 private:
  float multiple_ = 0.0f;
};
