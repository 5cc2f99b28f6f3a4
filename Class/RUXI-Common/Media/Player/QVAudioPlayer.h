// QVAudioPlayer: the in-screen audio player's class operations the list
// framework calls: application sounds played without counting as a press.
#pragma once

#include <string>

class QVAudioPlayer {
 public:
  // Plays the sound as QVTFeedPlayer::playRingWithNameType does, without
  // recording the time of the last button press. False when nothing played.
  static bool playRingWithNameType(const std::string& name, const std::string& type);
};
