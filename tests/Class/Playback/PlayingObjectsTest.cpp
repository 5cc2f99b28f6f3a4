// The playable-object contract: the per-level wrapper's reports and pause
// flag, and the placeholder that makes a post playable without a cell.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Class/RUXI-Common/Items/QVAudioItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Media/Player/QVFeedPlayingItemWrapper.h"
#include "Class/RUXI-Common/Media/Player/QVFeedPlayingPlaceHolder.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Platform/UI/Slider.h"

namespace {

// A playable object that notes every report and what its wrapper held then.
class NotingPlayable : public QVFeedPlayingPlaceHolder {
 public:
  explicit NotingPlayable(const QVFeedPlayingItemWrapper* wrapper)
      : QVFeedPlayingPlaceHolder(nullptr), wrapper_(wrapper), slider_(std::make_shared<ui::Slider>(ui::Rect{})) {}
  void playerStateDidChange(const std::shared_ptr<QVTFeedPlayer>& player, unsigned long state) override {
    reports.push_back(state);
    storedAtReport.push_back(wrapper_->lastPlayerState());
    fromSharedPlayer = fromSharedPlayer && player == QVTFeedPlayer::getInstance();
  }
  std::shared_ptr<ui::Slider> playerSlider() const override { return slider_; }
  std::vector<unsigned long> reports;
  std::vector<unsigned long> storedAtReport;
  bool fromSharedPlayer = true;

 private:
  const QVFeedPlayingItemWrapper* wrapper_;
  std::shared_ptr<ui::Slider> slider_;
};

TEST(PlayingItemWrapper, ReportsEachChangeOnceBeforeStoringIt) {
  QVFeedPlayingItemWrapper wrapper;
  auto object = std::make_shared<NotingPlayable>(&wrapper);
  wrapper.setPlayingItem(object);
  for (unsigned long s : {1ul, 1ul, 2ul, 2ul, 3ul, 5ul, 5ul}) wrapper.setLastPlayerState(s);
  EXPECT_EQ(object->reports, (std::vector<unsigned long>{1, 2, 3, 5}));
  // Each report came while the wrapper still held the previous state.
  EXPECT_EQ(object->storedAtReport, (std::vector<unsigned long>{0, 1, 2, 3}));
  EXPECT_TRUE(object->fromSharedPlayer);
  EXPECT_EQ(wrapper.lastPlayerState(), 5u);
}

TEST(PlayingItemWrapper, OnlyAStateOtherThanPausedEndsTheUsersPause) {
  struct Case {
    std::vector<unsigned long> states;  // after a user's pause (state 3)
    bool userPauseAfter;
  } cases[] = {
      {{3}, true},      // the same pause again: no change, the flag stays
      {{1}, false},     // buffering again
      {{2}, false},     // playing again
      {{0}, false},     // stopped
      {{5}, false},     // finished
      {{1, 3}, false},  // a pause that followed a buffering is not the user's
  };
  for (const Case& c : cases) {
    QVFeedPlayingItemWrapper wrapper;
    wrapper.setLastPlayerState(3);
    wrapper.setUserPause(true);
    for (unsigned long s : c.states) wrapper.setLastPlayerState(s);
    EXPECT_EQ(wrapper.userPause(), c.userPauseAfter) << c.states.size() << " " << c.states.front();
  }
}

TEST(PlayingItemWrapper, ResetAlwaysReportsStoppedAndLetsTheObjectGo) {
  QVFeedPlayingItemWrapper wrapper;
  auto object = std::make_shared<NotingPlayable>(&wrapper);
  object->playerSlider()->setValue(0.7);
  wrapper.setPlayingItem(object);
  wrapper.setUserPause(true);
  wrapper.reset();  // already at 0
  EXPECT_EQ(object->reports, (std::vector<unsigned long>{0}));
  EXPECT_EQ(object->playerSlider()->value(), 0);
  EXPECT_FALSE(wrapper.playingItem());
  EXPECT_EQ(object.use_count(), 1);
  EXPECT_TRUE(wrapper.userPause());  // reset stores 0 directly
  // Reports after the reset reach nobody.
  wrapper.setLastPlayerState(2);
  EXPECT_EQ(object->reports.size(), 1u);
}

std::shared_ptr<QVPostItem> postWithAudio(std::optional<std::string> url, int64_t length) {
  auto post = std::make_shared<QVPostItem>();
  auto audio = std::make_shared<QVAudioItem>();
  audio->setUrl(std::move(url));
  audio->setLength(length);
  post->setAudioItem(audio);
  return post;
}

TEST(PlayingPlaceHolder, PlaysThePostOnTheFeedLevel) {
  struct Case {
    std::shared_ptr<QVPostItem> post;
    std::optional<std::string> song;
    std::optional<std::string> play, identity;
    long length;
  } cases[] = {
      {postWithAudio("http://m/a.mp3", 42), std::nullopt, "http://m/a.mp3", "http://m/a.mp3", 42},
      // A song streams from the music service; the identity stays the post's audio.
      {postWithAudio("http://m/b.mp3", 200), "http://music.example.com/7.mp3", "http://music.example.com/7.mp3",
       "http://m/b.mp3", 200},
      // No audio: nothing to play.
      {std::make_shared<QVPostItem>(), std::nullopt, std::nullopt, std::nullopt, 0},
      {nullptr, std::nullopt, std::nullopt, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    if (c.song) c.post->setXiamiSongURL(c.song);
    QVFeedPlayingPlaceHolder holder(c.post);
    EXPECT_EQ(holder.currentPlayUrl(), c.play);
    EXPECT_EQ(holder.playerAudioUrl(), c.identity);
    EXPECT_EQ(holder.playerAudioLength(), c.length);
    EXPECT_EQ(holder.playerLevel(), kQVPlayerLevelFeed);
    EXPECT_EQ(holder.playerPostItem(), c.post);
    EXPECT_FALSE(holder.playerSlider() || holder.playerCountLabel() || holder.playedLabel() || holder.leftLabel());
    EXPECT_FALSE(holder.respondsToPlayerReferTag() || holder.respondsToPlayerStatisticsFromType());
  }
}

}  // namespace
