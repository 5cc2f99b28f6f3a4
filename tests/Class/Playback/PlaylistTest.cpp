// The playlist's next and previous rules, single repeat, the sleep timer and
// the continuous-play setting; the play history in its per-user file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Class/App/QVDataHelper.h"
#include "Class/RUXI-Common/Items/QVAlbumItem.h"
#include "Class/RUXI-Common/Items/QVAudioItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVPostItemFactory.h"
#include "Class/RUXI-Common/Media/Player/QVFeedPlayingPlaceHolder.h"
#include "Class/RUXI-Common/Media/Player/QVHistoryList.h"
#include "Class/RUXI-Common/Media/Player/QVPlaylist.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/UserDefaults.h"
#include "tests/Class/Playback/PlaybackTestSupport.h"

namespace {

using playbacktest::PlaybackFixture;

// Tests the playlist, its sleep timer and the play history with posts addressed by short names.
// Lists go through byName(), which builds a post once with make() and keeps it in made_, so a name
// gives the same object for the whole test. Expected and actual lists can therefore be compared as
// shared pointers, and "a" twice in a list is one post twice.
class PlaylistTest : public PlaybackFixture {
 protected:
  // Posts named by letters: "a" plays 3 s, "m" is mute (no song, length 0),
  // "z" has a song but length 0.
  std::shared_ptr<QVPostItem> make(const std::string& name) {
    // Only the first letter decides, so "m1" and "z1" are a mute post and a song of length 0 with
    // ids of their own.
    int64_t length = name[0] == 'm' || name[0] == 'z' ? 0 : 3;
    auto p = post(name, "http://media.example/" + name + ".mp3", "a1", length);
    if (name[0] == 'z') {
      QVPostItem::DeferredSongLookUp noLookUp;
      // The song id is what sets a "z" post apart from an "m" post, as both have length 0. The
      // previous rule depends on it: it answers z1 but not m1.
      p->setXiamiSongId(std::string("77"));
    }
    return p;
  }
  std::vector<std::shared_ptr<QVPostItem>> list(const std::vector<std::string>& names) {
    std::vector<std::shared_ptr<QVPostItem>> out;
    for (const auto& n : names) out.push_back(n == "?" ? make("?" + std::to_string(out.size())) : byName(n));
    return out;
  }
  std::shared_ptr<QVPostItem> byName(const std::string& n) {
    for (auto& [name, p] : made_)
      if (name == n) return p;
    made_.emplace_back(n, make(n));
    // Returned as a copy of the pointer, so a later emplace_back that moves the vector's storage
    // does not disturb a caller.
    return made_.back().second;
  }
  // "nil" stands for no post, which lets a table row expect an absent answer as plain text. A post
  // passed here must have an id, since it is dereferenced.
  static std::string nameOf(const std::shared_ptr<QVPostItem>& p) { return p ? *p->qvId() : "nil"; }
  std::vector<std::pair<std::string, std::shared_ptr<QVPostItem>>> made_;
};

TEST_F(PlaylistTest, NextAndPreviousFollowTheirRules) {
  struct Case {
    std::vector<std::string> list;
    const char* playing;  // nullptr: no playing object
    // True for an automatic move, false for a user command. The last rows pair both values over
    // one list to show the difference when nothing is playing.
    bool autoHandle;
    const char* next;
    const char* previous;
  } cases[] = {
      {{"a", "b", "c"}, "a", true, "b", "nil"},
      {{"a", "b", "c"}, "b", false, "c", "a"},
      {{"a", "b", "c"}, "c", true, "nil", "b"},
      // Mute and zero-length posts are skipped forwards...
      {{"a", "m1", "z1", "b"}, "a", true, "b", "nil"},
      {{"a", "b", "m1", "z1"}, "b", false, "nil", "a"},
      // ...but previous looks back one entry only: a mute one gives nothing,
      // a song of length 0 is given.
      {{"a", "m1", "b"}, "b", false, "nil", "nil"},
      {{"a", "z1", "b"}, "b", false, "nil", "z1"},
      // Next starts from the last occurrence, previous from the first.
      {{"a", "b", "a", "c"}, "a", true, "c", "nil"},
      {{"c", "a", "b", "a"}, "a", true, "nil", "c"},
      // Not in the list.
      {{"a", "b"}, "x", false, "nil", "nil"},
      // No playing object: the first or last post for a user command, nothing for an automatic move.
      {{"a", "b", "c"}, nullptr, false, "a", "c"},
      {{"a", "b", "c"}, nullptr, true, "nil", "nil"},
      {{}, nullptr, false, "nil", "nil"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.playing ? c.playing : "(none)") + " in " + std::to_string(c.list.size()));
    // A fresh playlist for each row keeps one row's list out of the next, while the posts
    // themselves are shared through made_.
    QVPlaylist playlist;
    playlist.setPlaylistPostItems(list(c.list));
    // Stays null for a nullptr row, so get() below hands the playlist a null playing object.
    std::shared_ptr<QVFeedPlayingPlaceHolder> playing;
    if (c.playing) playing = std::make_shared<QVFeedPlayingPlaceHolder>(byName(c.playing));
    // Worked example: in a, b, a, c with "a" playing, next counts from the last "a" at index 2 and
    // gives "c", while previous counts from the first "a" at index 0 and gives nothing.
    EXPECT_EQ(nameOf(playlist.nextPlaylistPostItemWithPlayingObject(playing.get(), c.autoHandle)), c.next);
    EXPECT_EQ(nameOf(playlist.previousPlaylistPostItemWithPlayingObject(playing.get(), c.autoHandle)), c.previous);
  }
}

TEST_F(PlaylistTest, ReplacingTheListKeepsTheAlbumOnlyWithPostsAndAlwaysTellsTheScreens) {
  QVPlaylist playlist;
  int refreshes = 0;
  auto token = fnd::NotificationCenter::defaultCenter().observe(kQVPlayListRefresh,
                                                                [&](const fnd::Notification&) { ++refreshes; });
  auto album = std::make_shared<QVAlbumItem>();
  playlist.appendPlayingObjectsAlbumItem(list({"a", "b"}), album);
  EXPECT_EQ(playlist.albumItem(), album);
  EXPECT_EQ(playlist.playlistPostItems().size(), 2u);
  EXPECT_EQ(playlist.indexOfPostItem(byName("b")), 1u);
  EXPECT_EQ(playlist.indexOfPostItem(byName("c")), QVPlaylist::kNotFound);
  // The album passed is the same non-null one as before, yet it must be dropped, because an empty
  // list belongs to no album.
  playlist.appendPlayingObjectsAlbumItem({}, album);
  EXPECT_EQ(playlist.albumItem(), nullptr);
  EXPECT_TRUE(playlist.isEmplty());
  // One refresh for each of the two calls, the emptying one included. The run loop is not run in
  // between, so the notification has to arrive during the call itself.
  EXPECT_EQ(refreshes, 2);

  playlist.appendPlayingObjectsAlbumItem(list({"a", "b", "a", "c"}), nullptr);
  // Both occurrences of "a" must go, at index 0 and index 2, not just the first one found.
  playlist.postItemDidDelete(byName("a"));
  EXPECT_EQ(playlist.playlistPostItems(), list({"b", "c"}));
  // A null post is accepted and removes nothing.
  playlist.postItemDidDelete(nullptr);
  EXPECT_EQ(playlist.playlistPostItems().size(), 2u);
}

TEST_F(PlaylistTest, SingleRepeatFollowsTheUrl) {
  QVPlaylist playlist;
  struct Case {
    std::optional<std::string> url;
    unsigned long mode;
  } cases[] = {{"http://x/1.mp3", 1}, {"", 0}, {"http://x/2.mp3", 1}, {std::nullopt, 0}};
  // One playlist serves all rows, so the mode has to go 1, 0, 1, 0: each row also checks that the
  // state left by the row before is replaced.
  for (const auto& c : cases) {
    playlist.setSinglePlayUrl(c.url);
    EXPECT_EQ(playlist.playlistRepeatMode(), c.mode);
    // The URL is given back as it was set: "" and no URL both mean mode 0 but stay distinct
    // values.
    EXPECT_EQ(playlist.singlePlayUrl(), c.url);
  }
  EXPECT_EQ(QVPlaylist::themeTypeWithRepeatMode(1), "|Root|Feeds|PlaycontrolRepeatSingleButton");
  EXPECT_EQ(QVPlaylist::themeTypeWithRepeatMode(2), std::nullopt);
}

TEST_F(PlaylistTest, SleepModesPauseTheFeedLevelOnTime) {
  struct Case {
    unsigned long mode;
    double delay;
    const char* label;
  } table[] = {{0, 0, "关闭"},           {1, 300, "5分钟后结束"},   {2, 600, "10分钟后结束"},
               {3, 900, "15分钟后结束"}, {4, 1800, "30分钟后结束"}, {5, 2700, "45分钟后结束"},
               {6, 3600, "1小时后结束"}};
  for (const auto& c : table) {
    EXPECT_EQ(QVPlaylist::sleepDelayWithSleepMode(c.mode), c.delay);
    EXPECT_EQ(QVPlaylist::stringDescriptionWithSleepMode(c.mode), c.label);
  }
  EXPECT_EQ(QVPlaylist::stringDescriptionWithSleepMode(7), std::nullopt);
  // An unknown mode has the same delay as mode 0, so the delay alone cannot tell them apart; the
  // missing label can.
  EXPECT_EQ(QVPlaylist::sleepDelayWithSleepMode(7), 0);
  EXPECT_EQ(QVPlaylist::themeTypeWithSleepMode(0), "|Root|Feeds|PlaycontrolSleepButton");
  EXPECT_EQ(QVPlaylist::themeTypeWithSleepMode(6), "|Root|Feeds|PlaycontrolSleepButtonH");

  // The timer acts on the shared player, so this part uses that player's own playlist instead of a
  // local one. The state has to be reset at the end, or it would leak into later tests.
  auto player = QVTFeedPlayer::getInstance();
  auto playlist = player->playlist();
  player->playObject(std::make_shared<QVFeedPlayingPlaceHolder>(byName("a")));
  double start = fnd::now();
  playlist->setPlaylistSleepMode(4);
  auto timer = playlist->sleepTimer();
  ASSERT_NE(timer, nullptr);
  // Half of mode 4's 1800 seconds pass before the same mode is set again.
  time_.clock().advanceBy(900);
  fnd::RunLoop::main().runFor(0.01);
  // The same mode again keeps the running timer.
  playlist->setPlaylistSleepMode(4);
  EXPECT_EQ(playlist->sleepTimer(), timer);
  ASSERT_TRUE(runUntil([&] { return playlist->playlistSleepMode() == 0; }, 3600));
  // Had the second call at 900 seconds restarted the timer, the pause would come at 2700 seconds
  // and this check would fail.
  EXPECT_NEAR(fnd::now() - start, 1800, 0.01);
  EXPECT_EQ(player->audioPlayerForLevel(1)->state(), QVTAudioPlayer::Paused);
  // The timer's pause is recorded like one made by the user.
  EXPECT_TRUE(player->playingItemWrapperWithPlayerLevel(1)->userPause());
  // Mode 0 cancels a pending timer.
  playlist->setPlaylistSleepMode(1);
  // Mode 1 would pause after 300 seconds. The clock is moved 400 seconds below, so a timer that
  // survived this call would show as a paused player.
  playlist->setPlaylistSleepMode(0);
  EXPECT_EQ(playlist->sleepTimer(), nullptr);
  player->resumeWithPlayerLevel(1);
  time_.clock().advanceBy(400);
  fnd::RunLoop::main().runFor(0.01);
  EXPECT_EQ(player->audioPlayerForLevel(1)->state(), QVTAudioPlayer::Playing);
  player->resetForTesting();
}

TEST_F(PlaylistTest, ContinuousPlayModeIsTheUsersSetting) {
  // The setting is stored under a key that ends with the user's id, so a user has to be signed in
  // before it is read or written.
  signIn("u1");
  QVPlaylist playlist;
  EXPECT_EQ(playlist.playlistAutoPlayMode(), 0u);
  playlist.setPlaylistAutoPlayMode(2);
  EXPECT_EQ(playlist.playlistAutoPlayMode(), 2u);
  // Read straight from the defaults, past the playlist's getter, to show that the value is really
  // stored and under which key.
  EXPECT_EQ(fnd::UserDefaults::standard().integerForKey("RUXIPlaylistAutoPlayModeu1"), 2);
  EXPECT_EQ(QVPlaylist::stringDescriptionWithAutoPlayMode(1), "仅在Wi-FI和离线下连续播放");
  EXPECT_EQ(QVPlaylist::stringDescriptionWithAutoPlayMode(3), std::nullopt);
}

TEST_F(PlaylistTest, InsertNextPutsThePostRightAfterThePlayingOne) {
  auto player = QVTFeedPlayer::getInstance();
  QVPlaylist playlist;
  playlist.setPlaylistPostItems(list({"a", "b", "c", "d"}));
  player->playObject(std::make_shared<QVFeedPlayingPlaceHolder>(byName("b")));
  QVFeedPlayingPlaceHolder d(byName("d"));
  // The argument is the post to insert; the playing one is found through the shared player. "d"
  // already stands at index 3 and is moved behind "b", not added a second time, so the list keeps
  // four posts.
  playlist.insertNextWithPlayingObject(&d);
  EXPECT_EQ(playlist.playlistPostItems(), list({"a", "b", "d", "c"}));
  // Nothing playing: after the first post. An empty list stays empty.
  player->stopWithPlayerLevel(1);
  QVFeedPlayingPlaceHolder c(byName("c"));
  // With nothing playing, "c" moves from index 3 to index 1, right behind "a".
  playlist.insertNextWithPlayingObject(&c);
  EXPECT_EQ(playlist.playlistPostItems(), list({"a", "c", "b", "d"}));
  QVPlaylist empty;
  empty.insertNextWithPlayingObject(&c);
  EXPECT_TRUE(empty.isEmplty());
  player->resetForTesting();
}

// The history file as Python's plistlib reads it: the post ids in order.
std::string pythonHistoryIds(const std::string& path) {
  std::string command =
      "python3 -c \"import plistlib,sys; print(','.join(str(d['id']) for d in "
      "plistlib.load(open(sys.argv[1],'rb'))))\" '" +
      path + "'";
  // Python reads the file so that the check does not rest on the same code that wrote it.
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char buffer[256];
  while (pipe && fgets(buffer, sizeof buffer, pipe)) out += buffer;
  if (pipe) pclose(pipe);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  // The newline that print adds is trimmed, so a history with no entries answers an empty string.
  return out;
}

TEST_F(PlaylistTest, HistoryMovesAPlayedPostToTheFrontAndKeepsItsFile) {
  signIn("u7");
  QVHistoryList history;
  EXPECT_TRUE(history.historyPostItems().empty());
  // The order grows as a, then b,a, then c,b,a. The second "a" is taken from the end and put in
  // front, giving a,c,b with no duplicate.
  for (const char* name : {"a", "b", "c", "a"}) history.appendPlayingObject(QVFeedPlayingPlaceHolder(byName(name)));
  // A voice clip has no post: nothing changes.
  history.appendPlayingObject(QVFeedPlayingPlaceHolder(nullptr));
  std::string path = QVDataHelper::cachesLogFilePath("oxford");
  // The last eight characters are the log name followed by the user's id, which keeps one file per
  // user.
  EXPECT_EQ(path.substr(path.size() - 8), "oxfordu7");
  // The file is already up to date here without an explicit save: appending writes it.
  EXPECT_EQ(pythonHistoryIds(path), "a,c,b");
  // A deleted post leaves the list in memory; the file follows at the next save.
  history.postItemDidDelete(byName("c"));
  EXPECT_EQ(history.historyPostItems().size(), 2u);
  EXPECT_EQ(pythonHistoryIds(path), "a,c,b");
  // Read again (a relaunch): the same posts in the same order, as live posts.
  QVHistoryList reloaded;
  // Three posts, not two, because the deletion of "c" above changed only the first list's memory
  // and never reached the file.
  ASSERT_EQ(reloaded.historyPostItems().size(), 3u);
  EXPECT_EQ(*reloaded.historyPostItems()[0]->qvId(), "a");
  EXPECT_EQ(*reloaded.historyPostItems()[2]->audioItem()->url(), "http://media.example/b.mp3");
  reloaded.clearAll();
  EXPECT_EQ(pythonHistoryIds(path), "");
}

TEST_F(PlaylistTest, HistoryFileThatIsDamagedOrOfNobodyReadsEmpty) {
  {
    // The inner block ends this list's life before "u8" signs in, so it cannot touch that user's
    // file.
    QVHistoryList nobody;  // nobody signed in: no path, nothing written
    nobody.appendPlayingObject(QVFeedPlayingPlaceHolder(byName("a")));
    EXPECT_EQ(nobody.historyPostItems().size(), 1u);
    EXPECT_FALSE(fnd::FileManager::fileExists(QVDataHelper::cachesLogFilePath("oxford")));
  }
  signIn("u8");
  std::string path = QVDataHelper::cachesLogFilePath("oxford");
  // A well-formed file whose root is a dictionary, so reading succeeds and only the check of the
  // root's type can reject it.
  ASSERT_TRUE(QVDataHelper::writeDataToCachesLogFile(fnd::Value(fnd::Dictionary{{"id", fnd::Value("x")}}), "oxford"));
  EXPECT_TRUE(QVHistoryList().historyPostItems().empty()) << "not an array";
  // Raw bytes are written here because the normal writer would not produce a broken file.
  playbacktest::writeFileBytes(path, "<?xml version=\"1.0\"?><plist><array><string>x</str");
  EXPECT_TRUE(QVHistoryList().historyPostItems().empty()) << "cut in the middle";
  // One bad entry must not cost the rest: the string is skipped and post "b" is kept, so two
  // entries read as one post.
  fnd::Array entries{fnd::Value("not a post"), fnd::Value(byName("b")->rawDictionary())};
  ASSERT_TRUE(QVDataHelper::writeDataToCachesLogFile(fnd::Value(std::move(entries)), "oxford"));
  QVHistoryList mixed;
  ASSERT_EQ(mixed.historyPostItems().size(), 1u);
  EXPECT_EQ(*mixed.historyPostItems()[0]->qvId(), "b");
}

}  // namespace
