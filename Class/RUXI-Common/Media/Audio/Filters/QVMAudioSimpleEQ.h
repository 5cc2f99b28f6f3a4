// QVMAudioSimpleEQ: a three-band equaliser over single samples (two four-pole
// low-pass chains split low, mid and high); not a block filter.
#pragma once

#include <cstdint>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Object.h"

class QVMAudioSimpleEQ : public fnd::Object {
 public:
  RUXI_CLASS(QVMAudioSimpleEQ, fnd::Object)

  struct State {
    double lowFilterFreq = 0, lowFilterPoles0 = 0, lowFilterPoles1 = 0, lowFilterPoles2 = 0, lowFilterPoles3 = 0;
    double highFilterFreq = 0, highFilterPoles0 = 0, highFilterPoles1 = 0, highFilterPoles2 = 0, highFilterPoles3 = 0;
    double sampleDataM1 = 0, sampleDataM2 = 0, sampleDataM3 = 0;
    double lowGain = 0, midGain = 0, highGain = 0;
  };

  // All state 0, gains 1, the two corner frequencies for the mixing rate.
  QVMAudioSimpleEQ(int64_t lowFrequency, int64_t highFrequency, int64_t mixFrequency);

  void setLowGainMidGainHighGain(float low, float mid, float high);
  double doEQOnSample(double sample);

  const State& simpleEQState() const { return simpleEQState_; }

 private:
  State simpleEQState_;
};
