// QVFeedPlaying: what the player plays. A playable object names the post it
// stands for, the player level it plays on and, when it answers it, the channel
// tag the playback refers to. QVFeedPlayingPlaceHolder stands for a post without
// any cell, on the feed level.
//
// Main thread only.
#pragma once

#include <memory>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Object.h"

class QVPostItem;
class QVTagItem;

// Player levels: 0 plays single sounds (a comment, a preview), 1 the feed and
// its playlist.
inline constexpr long kQVPlayerLevelNormal = 0;
inline constexpr long kQVPlayerLevelFeed = 1;

class QVFeedPlaying : public fnd::Object {
 public:
  RUXI_CLASS(QVFeedPlaying, fnd::Object)
  virtual std::shared_ptr<QVPostItem> playerPostItem() const = 0;
  virtual long playerLevel() const = 0;
  // Whether the object answers playerReferTag.
  virtual bool respondsToPlayerReferTag() const { return false; }
  virtual std::shared_ptr<QVTagItem> playerReferTag() const { return nullptr; }
};

class QVFeedPlayingPlaceHolder : public QVFeedPlaying {
 public:
  explicit QVFeedPlayingPlaceHolder(std::shared_ptr<QVPostItem> post) : post_(std::move(post)) {}
  RUXI_CLASS(QVFeedPlayingPlaceHolder, QVFeedPlaying)
  std::shared_ptr<QVPostItem> playerPostItem() const override { return post_; }
  long playerLevel() const override { return kQVPlayerLevelFeed; }

 private:
  std::shared_ptr<QVPostItem> post_;
};
