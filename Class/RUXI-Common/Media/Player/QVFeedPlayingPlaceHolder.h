// QVFeedPlayingPlaceHolder: the least playable object, a post on the feed level
// without any cell on screen (the player's playlist steps, a channel's random
// play, an album header's play button). It streams the post's music-service
// song when the post knows the song's URL, else the post's audio; its identity
// is always the post's audio URL. It shows nothing and hears nothing.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Media/Player/QVFeedPlaying.h"

class QVFeedPlayingPlaceHolder : public QVFeedPlaying {
 public:
  // initWithPostItem:
  explicit QVFeedPlayingPlaceHolder(std::shared_ptr<QVPostItem> post) : postItem_(std::move(post)) {}
  RUXI_CLASS(QVFeedPlayingPlaceHolder, QVFeedPlaying)

  const std::shared_ptr<QVPostItem>& postItem() const { return postItem_; }

  std::optional<std::string> currentPlayUrl() const override;
  std::optional<std::string> playerAudioUrl() const override;
  long playerAudioLength() const override;
  void playerStateDidChange(const std::shared_ptr<QVTFeedPlayer>&, unsigned long) override {}
  long playerLevel() const override { return kQVPlayerLevelFeed; }
  std::shared_ptr<ui::Slider> playerSlider() const override { return nullptr; }
  std::shared_ptr<ui::Label> playerCountLabel() const override { return nullptr; }
  std::shared_ptr<ui::Label> playedLabel() const override { return nullptr; }
  std::shared_ptr<ui::Label> leftLabel() const override { return nullptr; }
  std::shared_ptr<QVPostItem> playerPostItem() const override { return postItem_; }

 private:
  std::shared_ptr<QVPostItem> postItem_;
};
