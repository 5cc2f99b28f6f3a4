// QVOwnedPlaying: the player's object for a row or a screen that shows what is
// played, written once for every owner. The object holds its owner weakly and
// answers each question through a hook that reads the owner as it is when
// asked; while the owner is gone it answers nothing (no post, no controls, no
// state reports).
//
//   QVOwnedPostPlaying<Owner>  a post on the feed level (a feed row, a grid
//                              row, the post screen, the full-screen player)
//   QVOwnedClipPlaying<Owner>  a voice clip on the normal level (a comment, a
//                              message)
//
// An optional hook left empty keeps the interface's default: no refer tag and
// no statistics source are answered (respondsTo... says NO), no slider or
// label is handed out.
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Class/RUXI-Common/Items/QVAudioItem.h"
#include "Class/RUXI-Common/Media/Player/QVPostPlaying.h"

template <class Owner>
class QVOwnedPostPlaying final : public QVPostPlaying {
 public:
  RUXI_CLASS(QVOwnedPostPlaying, QVPostPlaying)

  // Every hook has an empty default: an owner names only those it has.
  struct Hooks {
    // The post played now.
    std::function<std::shared_ptr<QVPostItem>(Owner&)> post{};
    // A state report of the feed level while this object is loaded there.
    std::function<void(Owner&, const std::shared_ptr<QVTFeedPlayer>&, unsigned long)> stateDidChange{};
    // Optional controls the player writes progress into.
    std::function<std::shared_ptr<ui::Slider>(Owner&)> slider{};
    std::function<std::shared_ptr<ui::Label>(Owner&)> playedLabel{};
    // Optional: the tag a play refers to.
    std::function<std::shared_ptr<QVTagItem>(Owner&)> referTag{};
    // Optional: the source type counted with a play, and what is answered
    // once the owner is gone.
    std::function<unsigned long(Owner&)> statisticsFromType{};
    unsigned long statisticsFromTypeWhenGone = 0;
  };

  QVOwnedPostPlaying(const std::shared_ptr<Owner>& owner, Hooks hooks) : owner_(owner), hooks_(std::move(hooks)) {}

  void playerStateDidChange(const std::shared_ptr<QVTFeedPlayer>& player, unsigned long state) override {
    if (auto owner = owner_.lock(); owner && hooks_.stateDidChange) hooks_.stateDidChange(*owner, player, state);
  }
  long playerLevel() const override { return kQVPlayerLevelFeed; }
  std::shared_ptr<ui::Slider> playerSlider() const override { return ask(hooks_.slider); }
  std::shared_ptr<ui::Label> playerCountLabel() const override { return nullptr; }
  std::shared_ptr<ui::Label> playedLabel() const override { return ask(hooks_.playedLabel); }
  std::shared_ptr<ui::Label> leftLabel() const override { return nullptr; }
  std::shared_ptr<QVPostItem> playerPostItem() const override { return ask(hooks_.post); }
  bool respondsToPlayerReferTag() const override { return static_cast<bool>(hooks_.referTag); }
  std::shared_ptr<QVTagItem> playerReferTag() const override { return ask(hooks_.referTag); }
  bool respondsToPlayerStatisticsFromType() const override { return static_cast<bool>(hooks_.statisticsFromType); }
  unsigned long playerStatisticsFromType() const override {
    auto owner = owner_.lock();
    if (!owner) return hooks_.statisticsFromTypeWhenGone;
    return hooks_.statisticsFromType ? hooks_.statisticsFromType(*owner) : 0;
  }

 private:
  template <class Answer>
  std::shared_ptr<Answer> ask(const std::function<std::shared_ptr<Answer>(Owner&)>& hook) const {
    auto owner = owner_.lock();
    return owner && hook ? hook(*owner) : nullptr;
  }
  std::weak_ptr<Owner> owner_;
  Hooks hooks_;
};

template <class Owner>
class QVOwnedClipPlaying final : public QVFeedPlaying {
 public:
  RUXI_CLASS(QVOwnedClipPlaying, QVFeedPlaying)

  struct Hooks {
    // The clip played now (its URL streams as it is; its length in seconds).
    std::function<std::shared_ptr<QVAudioItem>(Owner&)> audio{};
    // A state report of the normal level while this object is loaded there.
    std::function<void(Owner&, unsigned long)> stateDidChange{};
  };

  QVOwnedClipPlaying(const std::shared_ptr<Owner>& owner, Hooks hooks) : owner_(owner), hooks_(std::move(hooks)) {}

  std::optional<std::string> currentPlayUrl() const override { return playerAudioUrl(); }
  std::optional<std::string> playerAudioUrl() const override {
    auto audio = audioOf();
    return audio ? audio->url() : std::nullopt;
  }
  long playerAudioLength() const override {
    auto audio = audioOf();
    return audio ? static_cast<long>(audio->length()) : 0;
  }
  void playerStateDidChange(const std::shared_ptr<QVTFeedPlayer>&, unsigned long state) override {
    if (auto owner = owner_.lock(); owner && hooks_.stateDidChange) hooks_.stateDidChange(*owner, state);
  }
  long playerLevel() const override { return kQVPlayerLevelNormal; }
  std::shared_ptr<ui::Slider> playerSlider() const override { return nullptr; }
  std::shared_ptr<ui::Label> playerCountLabel() const override { return nullptr; }
  std::shared_ptr<ui::Label> playedLabel() const override { return nullptr; }
  std::shared_ptr<ui::Label> leftLabel() const override { return nullptr; }
  std::shared_ptr<QVPostItem> playerPostItem() const override { return nullptr; }

 private:
  std::shared_ptr<QVAudioItem> audioOf() const {
    auto owner = owner_.lock();
    return owner && hooks_.audio ? hooks_.audio(*owner) : nullptr;
  }
  std::weak_ptr<Owner> owner_;
  Hooks hooks_;
};
