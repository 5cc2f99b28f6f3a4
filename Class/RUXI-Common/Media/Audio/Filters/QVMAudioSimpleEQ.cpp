/*
 * Splits each sample into low, mid and high parts and adds them up again with a gain for each. The
 * filter poles and the last three inputs carry over between calls, so one object serves one
 * continuous stream, fed in order.
 */
#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioSimpleEQ.h"

#include <cmath>

QVMAudioSimpleEQ::QVMAudioSimpleEQ(int64_t lowFrequency, int64_t highFrequency, int64_t mixFrequency) {
  State& s = simpleEQState_;
  s.lowGain = s.midGain = s.highGain = 1.0;
  // The share of the difference a pole covers per sample: 1000 Hz at a mixing rate of 16000 gives
  // about 0.39.
  s.lowFilterFreq = 2 * std::sin(M_PI * static_cast<double>(lowFrequency) / static_cast<double>(mixFrequency));
  s.highFilterFreq = 2 * std::sin(M_PI * static_cast<double>(highFrequency) / static_cast<double>(mixFrequency));
}

void QVMAudioSimpleEQ::setLowGainMidGainHighGain(float low, float mid, float high) {
  simpleEQState_.lowGain = low;
  simpleEQState_.midGain = mid;
  simpleEQState_.highGain = high;
}

double QVMAudioSimpleEQ::doEQOnSample(double x) {
  // A tiny offset keeps the poles out of denormal numbers.
  const double v = 1.0 / 4294967295.0;
  State& s = simpleEQState_;
  s.lowFilterPoles0 += s.lowFilterFreq * (x - s.lowFilterPoles0) + v;
  s.lowFilterPoles1 += s.lowFilterFreq * (s.lowFilterPoles0 - s.lowFilterPoles1);
  s.lowFilterPoles2 += s.lowFilterFreq * (s.lowFilterPoles1 - s.lowFilterPoles2);
  s.lowFilterPoles3 += s.lowFilterFreq * (s.lowFilterPoles2 - s.lowFilterPoles3);
  const double l = s.lowFilterPoles3;
  s.highFilterPoles0 += s.highFilterFreq * (x - s.highFilterPoles0) + v;
  s.highFilterPoles1 += s.highFilterFreq * (s.highFilterPoles0 - s.highFilterPoles1);
  s.highFilterPoles2 += s.highFilterFreq * (s.highFilterPoles1 - s.highFilterPoles2);
  s.highFilterPoles3 += s.highFilterFreq * (s.highFilterPoles2 - s.highFilterPoles3);
  // The high band is the input of three samples ago less the upper chain's output. Mid is the
  // remainder, so with all gains at 1 the sum is x again.
  const double h = s.sampleDataM3 - s.highFilterPoles3;
  const double m = x - (l + h);
  // Oldest first, or the newer values would be overwritten before they move on.
  s.sampleDataM3 = s.sampleDataM2;
  s.sampleDataM2 = s.sampleDataM1;
  s.sampleDataM1 = x;
  return l * s.lowGain + m * s.midGain + h * s.highGain;
}
