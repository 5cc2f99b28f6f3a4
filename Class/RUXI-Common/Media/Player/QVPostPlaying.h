// QVPostPlaying: a playable object whose post can change under it (a feed row's,
// a post screen's): the URL to stream, the audio's identity and its length are
// answered for playerPostItem() as it is when asked. Subclasses give the post,
// the level's state reports and the controls.
#pragma once

#include "Class/RUXI-Common/Media/Player/QVFeedPlaying.h"

class QVPostPlaying : public QVFeedPlaying {
 public:
  RUXI_CLASS(QVPostPlaying, QVFeedPlaying)

  // The post's stream now (a song looked up when the post names one), else nothing.
  std::optional<std::string> currentPlayUrl() const override;
  std::optional<std::string> playerAudioUrl() const override;
  long playerAudioLength() const override;
};
