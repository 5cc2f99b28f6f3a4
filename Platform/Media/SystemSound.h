// SystemSound: short sounds (button clicks, rings) played once through the same
// mixer as every output queue.
//
// Contract: create() reads and decodes the file (WAV, CAF, anything the decoder
// opens) once; play() starts one more playing of it on an output queue of its
// own, which is let go when it has drained, so plays overlap and mix. Every play
// is remembered by file name in order (played()), for tests and logs.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Media/AudioTypes.h"

namespace media {

class SystemSound {
 public:
  using SoundID = uint32_t;
  static OSStatus create(const std::string& path, SoundID* out);
  static OSStatus play(SoundID id);
  static OSStatus dispose(SoundID id);
  static std::vector<std::string> played();
  // Sounds still playing.
  static size_t playing();
  static void resetForTesting();
};

}  // namespace media
