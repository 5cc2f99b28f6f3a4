// QVFeedPlaying: what the shared player plays. The player never plays a bare
// URL or a bare post: it plays an object of this kind, reads the URL to stream,
// the identity of the audio, its length and its level from it, writes progress
// into the slider and labels the object hands out, and reports every state
// change of the object's level back to it while the object is loaded there.
//
// Levels: 0 (normal) plays short voice clips of comments and messages, with no
// post behind them; 1 (feed) plays posts' audio and is the only level with a
// playlist, lock-screen controls, played-progress memory, play counts and
// offline play states.
//
// States (the same numbers everywhere a player state travels): 0 stopped (also
// "not this object"), 1 buffering, 2 playing, 3 paused (also when the stream's
// data ended early), 5 finished. There is no state 4.
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Object.h"

class QVPostItem;
class QVTagItem;
class QVTFeedPlayer;
namespace ui {
class Label;
class Slider;
}  // namespace ui

inline constexpr long kQVPlayerLevelNormal = 0;
inline constexpr long kQVPlayerLevelFeed = 1;

inline constexpr unsigned long kQVPlayerStateStopped = 0;
inline constexpr unsigned long kQVPlayerStateBuffering = 1;
inline constexpr unsigned long kQVPlayerStatePlaying = 2;
inline constexpr unsigned long kQVPlayerStatePaused = 3;
inline constexpr unsigned long kQVPlayerStateFinished = 5;

class QVFeedPlaying : public fnd::Object {
 public:
  RUXI_CLASS(QVFeedPlaying, fnd::Object)

  // The URL to stream now (a post's song stream, else its audio URL).
  virtual std::optional<std::string> currentPlayUrl() const = 0;
  // The identity of the audio: the player compares it to tell whether this
  // object is the one loaded, keys played progress and single repeat by it and
  // asks the caches with it.
  virtual std::optional<std::string> playerAudioUrl() const = 0;
  // Length of the audio in whole seconds.
  virtual long playerAudioLength() const = 0;
  // The state of this object's level changed while the object is loaded there
  // (and 0 when it is unloaded).
  virtual void playerStateDidChange(const std::shared_ptr<QVTFeedPlayer>& player, unsigned long state) = 0;
  // 0 or 1; constant for an object.
  virtual long playerLevel() const = 0;
  // Receives the progress 0..1; nil when the object shows none.
  virtual std::shared_ptr<ui::Slider> playerSlider() const = 0;
  // Receives the play-count text once the play is counted.
  virtual std::shared_ptr<ui::Label> playerCountLabel() const = 0;
  // Receive the elapsed and the remaining time texts.
  virtual std::shared_ptr<ui::Label> playedLabel() const = 0;
  virtual std::shared_ptr<ui::Label> leftLabel() const = 0;
  // The post behind the object; nil on level 0.
  virtual std::shared_ptr<QVPostItem> playerPostItem() const = 0;

  // Optional: the tag a play of this object refers to (when answered, it wins
  // over the player's own playlist tag).
  virtual bool respondsToPlayerReferTag() const { return false; }
  virtual std::shared_ptr<QVTagItem> playerReferTag() const { return nullptr; }
  // Optional: the source type whose name goes with the play count (when
  // answered, it wins over the player's own).
  virtual bool respondsToPlayerStatisticsFromType() const { return false; }
  virtual unsigned long playerStatisticsFromType() const { return 0; }
};
