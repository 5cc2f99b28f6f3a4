#include "Class/RUXI-Common/Media/Player/QVAudioPlayer.h"

#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"

bool QVAudioPlayer::playRingWithNameType(const std::string& name, const std::string& type) {
  return QVTFeedPlayer::playRingResource(name, type);
}
