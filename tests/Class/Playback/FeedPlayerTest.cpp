// The feed player over real streams: posts from a Range-aware loopback server
// played into the virtual sink on the virtual clock, the level-1 notifications,
// the playlist steps with their ring guard, continuous-play modes, remote
// controls, the recorder's pause, the start gate, play counts and the
// played-progress memory in its per-user file.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Class/App/QVDataHelper.h"
#include "Class/RUXI-Common/Items/QVAudioItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Media/Player/QVAudioPlayerX.h"
#include "Class/RUXI-Common/Media/Player/QVFeedPlayingPlaceHolder.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-Common/ResourceLoader/QVOfflineFileManager.h"
#include "Class/RUXI-network/WebServicesCore/Ru_Reachability_rx.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Media/AudioHardware.h"
#include "Platform/Media/AudioSession.h"
#include "Platform/Media/NowPlayingInfoCenter.h"
#include "Platform/Media/RecordingSink.h"
#include "Platform/Net/Reachability.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Slider.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "tests/Class/Playback/PlaybackTestSupport.h"
#include "tests/support/client/AlertTaps.h"
#include "tests/support/client/DrawnToast.h"
#include "tests/support/client/ScreenHost.h"

namespace {

using namespace playbacktest;

// A post card's playable object: it notes the states it is told and owns a slider and labels.
class CardPlayable : public QVFeedPlayingPlaceHolder {
 public:
  // The slider gets an empty frame because the cases read its value and not its layout.
  explicit CardPlayable(std::shared_ptr<QVPostItem> post)
      : QVFeedPlayingPlaceHolder(std::move(post)),
        slider_(std::make_shared<ui::Slider>(ui::Rect{})),
        played_(std::make_shared<ui::Label>()),
        left_(std::make_shared<ui::Label>()),
        count_(std::make_shared<ui::Label>()) {}
  // Appends instead of overwriting, so a case can check the first state told as well as the last.
  void playerStateDidChange(const std::shared_ptr<QVTFeedPlayer>&, unsigned long state) override {
    states.push_back(state);
  }
  std::shared_ptr<ui::Slider> playerSlider() const override { return slider_; }
  std::shared_ptr<ui::Label> playedLabel() const override { return played_; }
  std::shared_ptr<ui::Label> leftLabel() const override { return left_; }
  std::shared_ptr<ui::Label> playerCountLabel() const override { return count_; }
  // Answers yes once a case has set referTag. Until then the card looks like an object without the
  // optional tag method, which is how the play count cases get a request with no refer.
  bool respondsToPlayerReferTag() const override { return referTag != nullptr; }
  std::shared_ptr<QVTagItem> playerReferTag() const override { return referTag; }
  std::vector<unsigned long> states;
  std::shared_ptr<QVTagItem> referTag;
  std::shared_ptr<ui::Slider> slider_;
  std::shared_ptr<ui::Label> played_, left_, count_;
};

// Fixture around the shared feed player. The player, the audio hardware and the audio session
// outlive a case, so they are reset both before and after it. The notifications are written down
// as short strings that a case can compare with a list.
class FeedPlayerTest : public PlaybackFixture {
 protected:
  void SetUp() override {
    // Has to come first: the server that gets the count reply below belongs to the base fixture.
    PlaybackFixture::SetUp();
    media::AudioHardware::shared().resetForTesting();
    media::AudioSession::shared().resetForTesting();
    // Same rate and channel count as the tones served() makes (16000 Hz, mono), so the samples
    // heard can be compared one for one with what ffmpeg decodes.
    sink_ = std::make_shared<media::RecordingSink>(16000, 1);
    media::AudioHardware::shared().setOutputDevice(sink_);
    player_ = QVTFeedPlayer::getInstance();
    player_->resetForTesting();
    // The canned answer to a play count report. The number 1234 comes back in the cases as the
    // post's played count and as the text of the card's count label.
    media_.put("/api/v1/post/count", MediaFile{apitest::envelope("1234"), "application/json"});
    for (const char* name : {kQVTFeedPlayerObjectDidPlay, kQVTFeedPlayerObjectDidResume, kQVTFeedPlayerObjectDidPause,
                             kQVTFeedPlayerObjectDidStop, kQVTFeedPlayerObjectPlaylistNext}) {
      // Drops as many characters as the common prefix has, 19, so "QVTFeedPlayerObjectDidPlay"
      // becomes "DidPlay". The prefix itself is not checked.
      std::string shortName = std::string(name).substr(std::string("QVTFeedPlayerObject").size());
      // The block captures the fixture by pointer, so the token must be gone before the fixture
      // is. The short name is captured by value because the loop's string ends with its pass.
      tokens_.push_back(
          fnd::NotificationCenter::defaultCenter().observe(name, [this, shortName](const fnd::Notification& n) {
            // A notification without an object, or with one that is no playable, is written with
            // "-" in place of the post id, as in "DidStop:-". A post that does arrive must have an
            // id, since it is dereferenced unchecked.
            auto object = std::dynamic_pointer_cast<QVFeedPlaying>(n.object);
            auto post = object ? object->playerPostItem() : nullptr;
            heard_.push_back(shortName + ":" + (post ? *post->qvId() : "-"));
          }));
    }
  }
  // The order matters. The tokens go first, so the notifications of the reset are not recorded.
  // The loop is then drained while the fixture still exists, and the network is put back to WiFi
  // for cases that left it otherwise. The base is torn down last.
  void TearDown() override {
    tokens_.clear();
    player_->resetForTesting();
    fnd::RunLoop::main().drain();
    media::AudioHardware::shared().resetForTesting();
    media::AudioSession::shared().resetForTesting();
    net::Reachability::forceStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
    PlaybackFixture::TearDown();
  }
  // A post whose audio (a tone of the frequency) the server serves.
  std::shared_ptr<QVPostItem> served(const std::string& id, double seconds, int frequency) {
    // Different frequencies give posts different samples, so that one post's sound can be told
    // from another's in the sink.
    std::string file = makeMp3(seconds, 16000, 1, 32, frequency);
    // The path is kept so that a case can decode the same file for reference, or put it on the
    // server again.
    files_[id] = file;
    media_.put("/v/" + id + ".mp3", MediaFile{readFileBytes(file)});
    // The post's stated length is the duration cut to whole seconds. It is separate from the real
    // length of the file, which lets other cases claim 481 s for a 2 s tone.
    return post(id, media_.url("/v/" + id + ".mp3"), "a1", int64_t(seconds));
  }
  // State of the feed level's audio player, as the cases use it: 0 stopped, 1 buffering, 2
  // playing, 3 paused.
  int level1() const { return player_->audioPlayerForLevel(1)->state(); }
  // The network as the reachability monitor reports it.
  void setNetwork(net::NetworkStatus status) {
    // After the status is forced the loop runs for 0.2 s, so that reactions queued on it happen
    // before the case goes on. A post that is playing moves on by that time too.
    net::Reachability::forceStatusForTesting(status);
    Ru_Reachability_rx::isReachable();
    fnd::RunLoop::main().runFor(0.2);
  }
  // Asks both the feed player and the level's audio player. Cases wait for this after stop(),
  // because a press on a post that is still loaded would toggle it instead of starting it.
  bool idle() const { return !player_->isPlayingWithPlayerLevel(1) && level1() == 0; }
  // One body per count request. Callers note the size beforehand and treat the entries from that
  // index on as the new ones.
  std::vector<std::string> countRequests() {
    std::vector<std::string> bodies;
    for (const auto& r : media_.requestsFor("/api/v1/post/count")) bodies.push_back(r.body);
    return bodies;
  }
  std::shared_ptr<media::RecordingSink> sink_;
  std::shared_ptr<QVTFeedPlayer> player_;
  std::map<std::string, std::string> files_;
  // Entries of the form "DidPlay:a", in the order the notifications arrived.
  std::vector<std::string> heard_;
  std::vector<fnd::NotificationCenter::Token> tokens_;
};

TEST_F(FeedPlayerTest, APostPlaysAndTheNextPostFollowsInOrder) {
  signIn("u1");
  auto a = served("a", 2, 440), b = served("b", 2, 880);
  // Stated length 0 and an address outside the test server. No entry for "m" is expected among the
  // notifications.
  auto mute = post("m", "http://media.example/m.mp3", "a1", 0);
  player_->playlist()->appendPlayingObjectsAlbumItem({a, mute, b}, nullptr);
  auto card = std::make_shared<CardPlayable>(a);
  player_->playButtonPressedWithObject(card);
  ASSERT_TRUE(runUntil([&] { return level1() == 2; }));
  EXPECT_TRUE(player_->isPlayingWithObject(*card));
  EXPECT_EQ(media::NowPlayingInfoCenter::defaultCenter().nowPlayingInfo()[media::kNowPlayingAlbumTitle],
            fnd::Value("caption a"));
  // The tick writes the card's slider while it plays (a 2 s post ticks every 0.01 s).
  ASSERT_TRUE(runUntil([&] { return card->slider_->value() > 0.3; }));
  // The URL alone would not do, because the player can already have b loaded while it is still
  // buffering.
  ASSERT_TRUE(runUntil([&] { return player_->isPlayingWithUrl(b->audioItem()->url()) && level1() == 2; }));
  ASSERT_TRUE(runUntil([&] { return idle() && player_->playlist()->isEmplty(); }));
  // Gives late notifications time to arrive, so that the check of the surplus entries below has
  // something to catch.
  fnd::RunLoop::main().runFor(0.5);
  // a: buffering and playing, its end; the step to b (the mute post skipped), b's play and end.
  std::vector<std::string> expected{"DidPlay:a", "DidPlay:a", "DidStop:a", "PlaylistNext:b",
                                    "DidPlay:b", "DidPlay:b", "DidStop:b"};
  // Must stop the case when too few arrived: the range built on the next line would otherwise run
  // past the end.
  ASSERT_GE(heard_.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(heard_.begin(), heard_.begin() + long(expected.size())), expected);
  // Surplus entries are tolerated if they are stops that carry no post. A further play or step
  // would fail here.
  for (size_t i = expected.size(); i < heard_.size(); ++i) EXPECT_EQ(heard_[i], "DidStop:-");
  EXPECT_EQ(card->states.front(), 1u);
  EXPECT_EQ(card->states.back(), 0u);
  // The sink heard a's samples, then b's, each as the ffmpeg tool decodes it.
  auto refA = ffmpegSamples(files_["a"]), refB = ffmpegSamples(files_["b"]);
  // The whole reference length is passed, so a match on the first part of the tone is not enough.
  int64_t atA = offsetOf(sink_->samples(), refA, refA.size());
  int64_t atB = offsetOf(sink_->samples(), refB, refB.size());
  ASSERT_GE(atA, 0);
  ASSERT_GE(atB, 0);
  // If a has n samples and is found at index k, b must start at k + n or later. A gap between the
  // two is allowed, an overlap is not.
  EXPECT_GE(atB, atA + int64_t(refA.size()));
  // Both plays were counted; the history holds b then a; nothing is remembered of finished posts.
  EXPECT_EQ(countRequests().size(), 2u);
  ASSERT_EQ(player_->historyList()->historyPostItems().size(), 2u);
  // The newest post stands first in the history.
  EXPECT_EQ(player_->historyList()->historyPostItems()[0], b);
  // 0 means that nothing is remembered, so the next start of the post begins at its beginning.
  EXPECT_EQ(player_->playedSecondsWithUrl(a->audioItem()->url()), 0);
  EXPECT_EQ(a->playedCount(), 1234);
}

TEST_F(FeedPlayerTest, ThePlayButtonTogglesTheLoadedPost) {
  signIn("u1");
  auto a = served("a", 6, 440);
  auto card = std::make_shared<CardPlayable>(a);
  // Pressed while buffering (the server holds its reply): stopped.
  media_.holdReplies(true);
  player_->playButtonPressedWithObject(card);
  ASSERT_EQ(player_->playingItemWithPlayerLevel(1), card);
  // Stays at buffering for as long as the server withholds its reply, which leaves time for the
  // second press.
  ASSERT_TRUE(runUntil([&] { return level1() == 1; }));
  player_->playButtonPressedWithObject(card);
  ASSERT_TRUE(runUntil([&] { return level1() == 0; }));
  EXPECT_FALSE(player_->isPlayingWithObject(*card));
  // The hold is lifted before the held reply is let go, so that the request of the next press is
  // not held as well.
  media_.holdReplies(false);
  media_.release();
  // Stopped: starts again; playing: the user's pause; paused: resumes.
  player_->playButtonPressedWithObject(card);
  ASSERT_TRUE(runUntil([&] { return level1() == 2; }));
  // Half of the 6 s post, so the pause falls well inside it and leaves a position worth
  // remembering.
  ASSERT_TRUE(runUntil([&] { return player_->streamPlayerForLevel(1)->currentTime() >= 3; }));
  player_->playButtonPressedWithObject(card);
  ASSERT_TRUE(runUntil([&] { return level1() == 3; }));
  // This flag tells a pause by the button from one by the recorder. It decides later whether the
  // end of a recording may resume the post.
  EXPECT_TRUE(player_->playingItemWrapperWithPlayerLevel(1)->userPause());
  // The pause remembered the seconds played, in the user's "seoul" file.
  long remembered = player_->playedSecondsWithUrl(a->audioItem()->url());
  // At least 3 s had played. The bound of 2 leaves room for the cut to whole seconds.
  EXPECT_GE(remembered, 2);
  std::string file = QVDataHelper::documentsLogFilePathWithFileName("seoul");
  // The user's id is appended to the name: "seoul" and "u1" make the 7 characters compared here.
  EXPECT_EQ(file.substr(file.size() - 7), "seoulu1");
  // Python's own plist reader opens the file, which checks the stored format independently of the
  // player. The top level is an array, and its first entry maps the audio URL to the seconds.
  std::string command = "python3 -c \"import plistlib,sys; print(plistlib.load(open(sys.argv[1],'rb'))[0]['" +
                        *a->audioItem()->url() + "'])\" " + file;
  FILE* pipe = popen(command.c_str(), "r");
  char buffer[64] = {0};
  if (pipe) {
    // When the command prints nothing the buffer stays empty and reads as 0, which cannot equal a
    // remembered value of 2 or more.
    if (!fgets(buffer, sizeof buffer, pipe)) buffer[0] = 0;
    pclose(pipe);
  }
  EXPECT_EQ(std::atol(buffer), remembered);
  player_->playButtonPressedWithObject(card);
  ASSERT_TRUE(runUntil([&] { return level1() == 2; }));
  EXPECT_FALSE(player_->playingItemWrapperWithPlayerLevel(1)->userPause());
  // The first play belongs to the run stopped while buffering, and its stop carries no post. The
  // next two are the buffering and the playing of the second run, followed by the pause.
  std::vector<std::string> expected{"DidPlay:a", "DidStop:-", "DidPlay:a", "DidPlay:a", "DidPause:a"};
  // One more than the list, because the resume is read at the index just after it.
  ASSERT_GE(heard_.size(), expected.size() + 1);
  EXPECT_EQ(std::vector<std::string>(heard_.begin(), heard_.begin() + long(expected.size())), expected);
  EXPECT_EQ(heard_[expected.size()], "DidResume:a");
}

TEST_F(FeedPlayerTest, AStartBeginsWhereThePostWasLeftUnlessAutoPlayed) {
  signIn("u1");
  auto a = served("a", 8, 440);
  // Plants a position as if the post had been left at 4 s of its 8.
  player_->savePlayedProgress(a->audioItem()->url(), 4);
  auto card = std::make_shared<CardPlayable>(a);
  player_->playButtonPressedWithObject(card);
  ASSERT_TRUE(runUntil([&] { return level1() == 2; }));
  // The 0.1 s of slack allows for a seek that lands slightly before the 4 s asked for.
  EXPECT_GE(player_->streamPlayerForLevel(1)->currentTime(), 3.9);
  player_->stop();
  // The post must be unloaded first, or the next call would meet a loaded post instead of making a
  // fresh start.
  ASSERT_TRUE(runUntil([&] { return idle(); }));
  player_->playButtonPressedWithObjectAutoPlay(std::make_shared<CardPlayable>(a), true);
  ASSERT_TRUE(runUntil([&] { return level1() == 2; }));
  // Below 1 s, so the remembered 4 s cannot have been used.
  EXPECT_LT(player_->streamPlayerForLevel(1)->currentTime(), 1);
}

TEST_F(FeedPlayerTest, PlayedProgressKeepsTwentyOneEntriesPerUser) {
  // Nobody signed in: nothing is kept.
  player_->savePlayedProgress(std::string("http://x/0.mp3"), 5);
  EXPECT_EQ(player_->playedSecondsWithUrl(std::string("http://x/0.mp3")), 0);
  // The list is nil here and not merely empty.
  EXPECT_TRUE(player_->playedProgressList().isNil());
  // Drops what the player holds in memory, so that the list for u2 does not start from the
  // signed-out state.
  player_->reset();
  signIn("u2");
  // Entry i is stored with i + 1 seconds. Of the 25, the last 21 stay: 4 to 24. So 3 reads as 0,
  // and 4 reads as 5 s.
  for (int i = 0; i < 25; ++i) player_->savePlayedProgress("http://x/" + std::to_string(i) + ".mp3", i + 1);
  EXPECT_EQ(player_->playedProgressList().arrayPtr()->size(), 21u);
  EXPECT_EQ(player_->playedSecondsWithUrl(std::string("http://x/3.mp3")), 0);  // the oldest went
  EXPECT_EQ(player_->playedSecondsWithUrl(std::string("http://x/4.mp3")), 5);
  // A URL stored again moves to the newest place; 0 s forgets it.
  player_->savePlayedProgress(std::string("http://x/4.mp3"), 9);
  player_->savePlayedProgress(std::string("http://x/5.mp3"), 0);
  // Storing 4 again replaces its entry and leaves 21. Forgetting 5 makes 20: the entries 6 to 24
  // and then 4.
  EXPECT_EQ(player_->playedProgressList().arrayPtr()->size(), 20u);
  EXPECT_EQ(player_->playedProgressList().arrayPtr()->back()["http://x/4.mp3"], fnd::Value(int64_t(9)));
  // Read back after a relaunch from the file.
  player_->reset();
  EXPECT_EQ(player_->playedSecondsWithUrl(std::string("http://x/4.mp3")), 9);
  EXPECT_EQ(player_->playedSecondsWithUrl(std::string("http://x/24.mp3")), 25);
}

TEST_F(FeedPlayerTest, TheProgressTickFollowsTheLength) {
  // The lengths sit on both sides of the steps: 121 and 120 part 1 s from 0.5 s, 61 and 60 part
  // 0.5 s from 0.3 s. Length 0 gets the shortest interval like other short posts, so the interval
  // does not become 0.
  struct Case {
    long length;
    double interval;
  } cases[] = {{3600, 1}, {121, 1}, {120, 0.5}, {61, 0.5}, {60, 0.3}, {10, 0.05}, {2, 0.05}, {0, 0.05}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(QVTFeedPlayer::progressTickInterval(c.length), c.interval) << c.length;
}

TEST_F(FeedPlayerTest, ContinuousPlayModesDecideTheStep) {
  signIn("u1");
  auto a = served("a", 1, 440), b = served("b", 1, 880);
  struct Case {
    // As the table shows, mode 0 steps on WiFi unless the short post is on its own screen. Mode 1
    // steps on WiFi, and over mobile data if the next post is cached. Mode 2 does not step even on
    // WiFi.
    unsigned mode;
    net::NetworkStatus network;
    bool nextCachedOffline;
    bool showing;  // the post screen shows a
    bool steps;
  } cases[] = {
      {0, net::NetworkStatus::ReachableViaWiFi, false, false, true},
      {0, net::NetworkStatus::ReachableViaWiFi, false, true, false},  // a short post on its screen
      {1, net::NetworkStatus::ReachableViaWiFi, false, false, true},
      {1, net::NetworkStatus::ReachableViaWWAN, false, false, false},
      {1, net::NetworkStatus::ReachableViaWWAN, true, false, true},
      {2, net::NetworkStatus::ReachableViaWiFi, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " showing " + std::to_string(c.showing));
    // A case may have left the network on mobile data, so the start is put back on WiFi and the
    // network under test comes in later.
    setNetwork(net::NetworkStatus::ReachableViaWiFi);
    WSQVUserSettings::getInstance()->setPlaylistAutoMode(c.mode);
    // Removes the cached row of b, which would otherwise let the following cases step as well.
    QVOfflineFileManager::getInstance()->resetForTesting();
    if (c.nextCachedOffline) QVOfflineFileManager::getInstance()->setCachePostStateWithPostId("b", 3);
    player_->playlist()->appendPlayingObjectsAlbumItem({a, b}, nullptr);
    auto card = std::make_shared<CardPlayable>(a);
    player_->setCurrentShowingFeed(c.showing ? card : nullptr);
    heard_.clear();
    player_->playButtonPressedWithObject(card);
    ASSERT_TRUE(runUntil([&] { return level1() == 2; }));
    // Switched while a is playing, because the step is decided at its end. The helper uses 0.2 s
    // of the 1 s post, so the change is in place in time.
    setNetwork(c.network);
    // Waits for either outcome, a stopped level or b loaded, so that a case without a step does
    // not run into the time limit.
    ASSERT_TRUE(runUntil([&] { return level1() == 0 || player_->isPlayingWithUrl(b->audioItem()->url()); }));
    EXPECT_EQ(player_->isPlayingWithUrl(b->audioItem()->url()), c.steps);
    EXPECT_EQ(player_->playlist()->isEmplty(), !c.steps) << "a run's end empties the playlist";
    player_->stop();
    ASSERT_TRUE(runUntil([&] { return idle(); }));
    // The guard refuses a step less than 0.1 s after a ring, and one virtual second clears it for
    // the next case.
    time_.clock().advanceBy(1);  // past the ring guard
  }
  // The shown feed is state of the shared player and would outlast this case.
  player_->setCurrentShowingFeed(nullptr);
}

TEST_F(FeedPlayerTest, StepsAndRepeatFollowTheRingGuard) {
  signIn("u1");
  auto a = served("a", 1, 440), b = served("b", 1, 880);
  // Single repeat: the same post again, and PlaylistNext carries it.
  player_->playlist()->appendPlayingObjectsAlbumItem({a, b}, nullptr);
  auto card = std::make_shared<CardPlayable>(a);
  player_->playButtonPressedWithObject(card);
  // The repeat is switched by URL, after the press. A second call with the same URL switches it
  // off again, from mode 1 back to 0.
  player_->switchRepeatWithAudioUrl(a->audioItem()->url());
  EXPECT_EQ(player_->playerRepeatModeWithObject(*card), 1u);
  ASSERT_TRUE(
      runUntil([&] { return std::count(heard_.begin(), heard_.end(), "PlaylistNext:a") == 1 && level1() == 2; }));
  EXPECT_TRUE(player_->isPlayingWithUrl(a->audioItem()->url()));
  player_->switchRepeatWithAudioUrl(a->audioItem()->url());
  EXPECT_EQ(player_->playerRepeatModeWithObject(*card), 0u);
  player_->stop();
  ASSERT_TRUE(runUntil([&] { return idle(); }));
  // A step less than 0.1 s after the last ring ends the run instead.
  time_.clock().advanceBy(1);
  player_->playlist()->appendPlayingObjectsAlbumItem({a, b}, nullptr);
  player_->playButtonPressedWithObject(std::make_shared<CardPlayable>(a));
  ASSERT_TRUE(runUntil([&] { return level1() == 2; }));
  // Shows that the guard is open before the ring, so the answer after it can be put down to the
  // ring's time stamp.
  EXPECT_FALSE(QVTFeedPlayer::playRingTooOften());
  QVTFeedPlayer::playRingWithNameType("no_such_ring", "caf");  // stamps even without a file
  EXPECT_TRUE(QVTFeedPlayer::playRingTooOften());
  // With the guard open this would load b. No clock time has been added since the ring, so the run
  // ends and the playlist is emptied.
  player_->remoteControlReceivedWithEvent(media::kRemoteControlNextTrack);
  EXPECT_FALSE(player_->isPlayingWithUrl(b->audioItem()->url()));
  EXPECT_TRUE(player_->playlist()->isEmplty());
}

TEST_F(FeedPlayerTest, RemoteControlsDriveTheFeedLevel) {
  signIn("u1");
  auto a = served("a", 8, 440), b = served("b", 8, 880);
  player_->playlist()->appendPlayingObjectsAlbumItem({a, b}, nullptr);
  player_->playButtonPressedWithObject(std::make_shared<CardPlayable>(a));
  ASSERT_TRUE(runUntil([&] { return level1() == 2; }));
  EXPECT_TRUE(media::NowPlayingInfoCenter::defaultCenter().isReceivingRemoteControlEvents());
  time_.clock().advanceBy(1);
  // One remote event with the state and the loaded post expected after it; a null name means that
  // no post is loaded. The rows build on one another, since each starts from what the one before
  // it left, so they cannot be reordered freely.
  struct Step {
    long subtype;
    int state;
    const char* loaded;
  } steps[] = {
      {media::kRemoteControlNextTrack, 2, "b"},       {media::kRemoteControlPause, 3, "b"},
      {media::kRemoteControlPause, 2, "b"},  // a pause while paused resumes
      {media::kRemoteControlTogglePlayPause, 3, "b"}, {media::kRemoteControlPlay, 2, "b"},
      {media::kRemoteControlPreviousTrack, 2, "a"},   {99, 2, "a"},
      {media::kRemoteControlStop, 0, nullptr},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.subtype);
    // Twice the 0.1 s of the ring guard, so that the track steps are not refused.
    time_.clock().advanceBy(0.2);
    player_->remoteControlReceivedWithEvent(s.subtype);
    auto loadedName = [&] {
      auto loaded = player_->playingItemWithPlayerLevel(1);
      return loaded ? *loaded->playerPostItem()->qvId() : std::string("nil");
    };
    // The post's name has to be part of the condition. A track step begins and ends in state 2, so
    // the state alone could pass with the old post still loaded. The unknown event 99 meets the
    // condition at once because nothing is to change.
    EXPECT_TRUE(runUntil([&] {
      return level1() == s.state && int(player_->streamPlayerForLevel(1)->state()) == s.state &&
             loadedName() == (s.loaded ? s.loaded : "nil");
    })) << level1()
        << " " << loadedName();
  }
  EXPECT_FALSE(media::NowPlayingInfoCenter::defaultCenter().isReceivingRemoteControlEvents());
}

TEST_F(FeedPlayerTest, ARecordingPausesThePostAndItsEndResumesItUnlessTheUserPaused) {
  signIn("u1");
  auto a = served("a", 8, 440);
  auto card = std::make_shared<CardPlayable>(a);
  player_->playButtonPressedWithObject(card);
  ASSERT_TRUE(runUntil([&] { return level1() == 2; }));
  auto& nc = fnd::NotificationCenter::defaultCenter();
  nc.post(kQVAudioRecorderWillStartRecording);
  ASSERT_TRUE(runUntil([&] { return level1() == 3; }));
  // The recorder's pause leaves the user's flag unset, and that is what permits the resume below.
  EXPECT_FALSE(player_->playingItemWrapperWithPlayerLevel(1)->userPause());
  nc.post(kQVAudioRecorderDidFinishRecording);
  ASSERT_TRUE(runUntil([&] { return level1() == 2; }));
  player_->playButtonPressedWithObject(card);  // the user's pause
  ASSERT_TRUE(runUntil([&] { return level1() == 3; }));
  nc.post(kQVAudioRecorderWillStartRecording);
  nc.post(kQVAudioRecorderDidFinishRecording);
  // Time for a wrong resume to show itself. That nothing happens cannot be waited for with a
  // condition, so the loop simply runs for 0.5 s.
  fnd::RunLoop::main().runFor(0.5);
  EXPECT_EQ(level1(), 3);
}

TEST_F(FeedPlayerTest, TheStartGateChecksNetworkOfflineFileLongAudioAndActivity) {
  // The long-audio question is read as the window draws it and answered by a tap.
  testsupport::ScreenHost host;
  signIn("u1");
  auto a = served("a", 2, 440);
  // No network and nothing cached: the error, nothing starts.
  setNetwork(net::NetworkStatus::NotReachable);
  player_->playButtonPressedWithObject(std::make_shared<CardPlayable>(a));
  // Checked without running the loop: the gate has refused by the time the press returns.
  EXPECT_FALSE(player_->isPlayingWithPlayerLevel(1));
  const auto drawn = testsupport::shownToast(host.window());
  ASSERT_FALSE(drawn.empty()) << "no toast drawn";
  EXPECT_TRUE(drawn == testsupport::toastOf(host.window(), "当前网络不可用\n请检查网络"))
      << "the drawn toast is not the network error";
  // Finishes the toast, so that it does not stay on the window during the later parts.
  testsupport::toastsDone();
  // An offline row that claims a file that is gone: the row goes, the post streams.
  setNetwork(net::NetworkStatus::ReachableViaWiFi);
  auto offline = QVOfflineFileManager::getInstance();
  // State 3 marks the post as cached although no file was stored, which makes the claim a false
  // one.
  offline->setCachePostStateWithPostId("a", 3);
  ASSERT_TRUE(offline->audioAlreadyCachedWithPostId(std::string("a")));
  player_->playButtonPressedWithObject(std::make_shared<CardPlayable>(a));
  // The row is gone as soon as the press returns, before the stream has started.
  EXPECT_FALSE(offline->audioAlreadyCachedWithPostId(std::string("a")));
  ASSERT_TRUE(runUntil([&] { return level1() == 2; }));
  player_->stop();
  ASSERT_TRUE(runUntil([&] { return idle(); }));

  // Long uncached audio over mobile data asks first; 480 s does not.
  setNetwork(net::NetworkStatus::ReachableViaWWAN);
  // The limit is 480 s, and the question is asked above it: 481 asks, 480 does not.
  struct Case {
    int64_t length;
    bool asks;
  } cases[] = {{481, true}, {480, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    auto longPost =
        post("l" + std::to_string(c.length), *a->audioItem()->url() + "?l=" + std::to_string(c.length), "a1", c.length);
    media_.put("/v/a.mp3", MediaFile{readFileBytes(files_["a"])});
    player_->playButtonPressedWithObject(std::make_shared<CardPlayable>(longPost));
    host.settle();
    // The question is checked twice, as the alert the player holds and as what the window has
    // drawn.
    EXPECT_EQ(player_->alertView() != nullptr, c.asks);
    EXPECT_EQ(testsupport::alertDrawn(host.window()), c.asks);
    if (c.asks) {
      EXPECT_TRUE(
          testsupport::alertSays(host, "", "即将播放一条长音频，会消耗一些流量，是否继续播放？", {"取消", "确定"}));
      EXPECT_FALSE(player_->isPlayingWithUrl(longPost->audioItem()->url()));
      ASSERT_TRUE(testsupport::tapAlertButton(host, "确定"));
      EXPECT_EQ(player_->alertView(), nullptr);
    }
    // Holds for both lengths: 480 s started with the press, 481 s with the tap on the confirming
    // button.
    EXPECT_TRUE(player_->isPlayingWithUrl(longPost->audioItem()->url()));
    player_->stop();
    ASSERT_TRUE(runUntil([&] { return idle(); }));
  }
  // Inactive: the post waits for the next activation.
  auto longPost = post("l9", *a->audioItem()->url() + "?l=9", "a1", 600);
  // The post is 600 s long and the network still mobile data, so an active application would have
  // asked at once.
  ui::Application::shared().setApplicationState(ui::ApplicationState::Inactive);
  auto card = std::make_shared<CardPlayable>(longPost);
  player_->playButtonPressedWithObject(card);
  EXPECT_EQ(player_->playingItemCtd(), card);
  EXPECT_FALSE(player_->isPlayingWithUrl(longPost->audioItem()->url()));
  ui::Application::shared().setApplicationState(ui::ApplicationState::Active);
  // A short run of the loop lets the activation start the waiting post.
  fnd::RunLoop::main().runFor(0.01);
  // The waiting post is cleared when it is taken up, so a later activation does not start it
  // again.
  EXPECT_EQ(player_->playingItemCtd(), nullptr);
  // Started again through the gate: active now, so it asks.
  ASSERT_NE(player_->alertView(), nullptr);
  ASSERT_TRUE(testsupport::tapAlertButton(host, "确定"));
  EXPECT_TRUE(player_->isPlayingWithUrl(longPost->audioItem()->url()));
}

TEST_F(FeedPlayerTest, PlayCountsNameTheReferringTagAndTheSource) {
  signIn("u1");
  auto a = served("a", 3, 440);
  auto tag = std::make_shared<QVTagItem>();
  tag->setQvId(std::string("t9"));
  // Three origins of the count's refer: none, the card's own tag (t9), and the playlist's tag (t7)
  // together with a source type.
  struct Case {
    bool objectTag;
    unsigned long fromType;
    const char* refer;  // nullptr: none sent
  } cases[] = {{false, 0, nullptr}, {true, 0, "t9"}, {false, 3, "t7"}};
  for (const auto& c : cases) {
    auto card = std::make_shared<CardPlayable>(a);
    if (c.objectTag) card->referTag = tag;
    // Counts sent by earlier cases lie below this index and must not be taken for this case's.
    size_t before = countRequests().size();
    player_->playButtonPressedWithObject(card);
    if (c.fromType) {
      auto playlistTag = std::make_shared<QVTagItem>();
      playlistTag->setQvId(std::string("t7"));
      // A channel's random play: tag and source set after the press, counted on the next auto step.
      player_->stop();
      player_->setPlaylistTag(playlistTag);
      player_->setPlayerFromType(c.fromType);
      player_->playButtonPressedWithObjectAutoPlay(card, true);
    }
    // A random play counts the press and then the auto step: the count that names the refer may
    // come after another one.
    auto newest = [&] {
      // Searches from the newest body back to index before. With before 2 and 4 bodies it looks at
      // 3, then 2, and stops. If no body names the refer it returns the last one, so a failure
      // message has something to show.
      const auto sent = countRequests();
      if (sent.size() <= before) return std::string();
      if (c.refer)
        for (size_t i = sent.size(); i-- > before;)
          if (sent[i].find(std::string("refer=") + c.refer) != std::string::npos) return sent[i];
      return sent.back();
    };
    ASSERT_TRUE(runUntil([&] {
      const std::string last = newest();
      // An empty pending count alone is not enough: it can be 0 before the count that names the
      // refer has been sent.
      return player_->pendingPlayCounts() == 0 && !last.empty() &&
             (!c.refer || last.find(std::string("refer=") + c.refer) != std::string::npos);
    })) << newest();
    std::string body = newest();
    EXPECT_NE(body.find("post=a"), std::string::npos) << body;
    if (c.refer)
      EXPECT_NE(body.find(std::string("refer=") + c.refer), std::string::npos) << body;
    else
      EXPECT_EQ(body.find("refer="), std::string::npos) << body;
    // The expected text goes through the same formatter as a play count, so the case does not
    // depend on how 1234 is written.
    EXPECT_EQ(card->count_->text(), NSStringRUXI::stringWithRXPlayCount(1234).value_or("?"));
    player_->stop();
    ASSERT_TRUE(runUntil([&] { return idle(); }));
  }
}

}  // namespace

// A post whose stream failed plays again once its host answers: the play
// button sends a new request for what the cache lacks and the post plays on,
// with no other post played in between. The host refused (an error status), or
// held the reply and then cut it short.
TEST_F(FeedPlayerTest, APostWhoseStreamFailedPlaysAgainOnceTheHostAnswers) {
  signIn("u1");
  // Two ways to fail: an error status at once, or a good status whose body does not arrive.
  struct Case {
    const char* name;
    int status;
    bool held;
  } cases[] = {{"refused", 503, false}, {"held, then cut", 200, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The status makes the id, f503 and f200, so the two cases have different URLs and cannot
    // share cached audio.
    const std::string id = std::string("f") + std::to_string(c.status);
    auto a = served(id, 4, 660);
    const std::string path = "/v/" + id + ".mp3";
    MediaFile failing{readFileBytes(files_[id])};
    failing.status = c.status;
    // Used with status 200, so here the failure comes from the cut reply and not from the status.
    if (c.held) failing.cutAt = 0;
    media_.put(path, failing);
    media_.holdReplies(c.held);
    auto card = std::make_shared<CardPlayable>(a);
    player_->playButtonPressedWithObject(card);
    ASSERT_TRUE(runUntil([&] { return level1() == 1; }));
    if (c.held) {
      // The request must have reached the server before the release, or there would be no held
      // reply to let go and cut.
      ASSERT_TRUE(runUntil([&] { return media_.requestsFor(path).size() == 1; }));
      media_.holdReplies(false);
      media_.release();
    }
    // The failure leaves the post paused on the feed level.
    ASSERT_TRUE(runUntil([&] { return level1() == 3; }));
    // Taken after the failure, so that requests of the failed attempt are not mistaken for the new
    // one.
    const size_t asked = media_.requestsFor(path).size();
    // Replaces the failing reply on the same path. The post and its URL stay the same, as they do
    // for a host that recovers.
    media_.put(path, MediaFile{readFileBytes(files_[id])});
    player_->playButtonPressedWithObject(card);
    ASSERT_TRUE(runUntil([&] { return level1() == 2; })) << "the post plays again";
    // Rules out that the post merely changed its state to playing without asking the host again.
    EXPECT_GT(media_.requestsFor(path).size(), asked) << "a new request went out";
    EXPECT_TRUE(player_->isPlayingWithObject(*card));
    player_->stop();
    ASSERT_TRUE(runUntil([&] { return level1() == 0; }));
  }
}
