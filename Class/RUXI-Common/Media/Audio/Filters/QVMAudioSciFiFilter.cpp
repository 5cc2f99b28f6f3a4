#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioSciFiFilter.h"

#include <cmath>
#include <mutex>

#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioFilterUtility.h"
#include "Platform/Foundation/ResetHooks.h"

namespace {

std::mutex gSciFiPhaseMutex;
float gSciFiPhase = 0.0f;

}  // namespace

QVMAudioSciFiFilter::QVMAudioSciFiFilter(const fnd::Value& settings)
    : QVMAudioFilter(settings), factor_(static_cast<float>(settings["factor"].doubleValue())) {}

float QVMAudioSciFiFilter::sharedPhase() {
  std::lock_guard<std::mutex> lock(gSciFiPhaseMutex);
  return gSciFiPhase;
}

void QVMAudioSciFiFilter::setSharedPhase(float p) {
  std::lock_guard<std::mutex> lock(gSciFiPhaseMutex);
  gSciFiPhase = p;
}

uint32_t QVMAudioSciFiFilter::doFilterSampleNumber(int16_t* samples, uint32_t sampleNumber) {
  // The step is worked out in the precisions the effect was tuned with: the
  // carrier in float, the offset in double, the period in float.
  const float carrier = factor_ * 4000.0f;
  const float period = static_cast<float>(16000.0 / (static_cast<double>(carrier) + 0.00001));
  const double step = 1.0 / static_cast<double>(period);
  std::lock_guard<std::mutex> lock(gSciFiPhaseMutex);
  float p = gSciFiPhase;
  for (uint32_t k = 0; k < sampleNumber; ++k) {
    samples[k] = QVMAudioFilterUtility::saturatedSample(std::sin(2.0 * M_PI * p) * samples[k]);
    p = static_cast<float>(p + step);
    if (p > 1.0f) p -= 1.0f;
  }
  gSciFiPhase = p;
  return sampleNumber;
}

// The ring modulator's phase carries from one filter to the next in a run; a
// test starts at phase 0.
RUXI_RESET_HOOK(QVMAudioSciFiFilterPhase, 0) { QVMAudioSciFiFilter::setSharedPhase(0); }
