/*
 * Answers the player from one post, read afresh at each question, with no URL and a length of 0
 * when the post or its audio is missing.
 */
#include "Class/RUXI-Common/Media/Player/QVFeedPlayingPlaceHolder.h"

#include "Class/RUXI-Common/Items/QVAudioItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"

std::optional<std::string> QVFeedPlayingPlaceHolder::currentPlayUrl() const {
  if (postItem_ && postItem_->xiamiSongURL()) return postItem_->xiamiSongURL();
  return playerAudioUrl();
}

std::optional<std::string> QVFeedPlayingPlaceHolder::playerAudioUrl() const {
  if (!postItem_ || !postItem_->audioItem()) return std::nullopt;
  return postItem_->audioItem()->url();
}

// Measures the post's audio even when currentPlayUrl() hands out the song.
long QVFeedPlayingPlaceHolder::playerAudioLength() const {
  if (!postItem_ || !postItem_->audioItem()) return 0;
  return static_cast<long>(postItem_->audioItem()->length());
}
