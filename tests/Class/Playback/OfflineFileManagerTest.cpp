// The offline cache's data side: rows per user in the store, the folder and
// file names, the state look-ups and play-status rules, deleting, the per-user
// settings, the launch preparation and the upgrade of old rows.
#include <gtest/gtest.h>

#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Media/Player/QVFeedPlayingPlaceHolder.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-Common/ResourceLoader/QVOfflineFileManager.h"
#include "Class/RUXI-Common/ResourceLoader/QVResourceLoader.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/OperationQueue.h"
#include "Platform/Foundation/UserDefaults.h"
#include "QVCore/VyCore/Core/Database/CachedPost.h"
#include "QVCore/VyCore/Core/Database/DatabaseManager.h"
#include "tests/Class/Playback/PlaybackTestSupport.h"

namespace {

using namespace playbacktest;

// Checks the rows of the offline cache in two places: the manager's list, and the database as
// sql() reads it, which shows what was committed. Rows, folder and settings depend on the
// signed-in user, so a test signs in first. storedRow() puts a row into the store only; the
// manager lists it after prepareCachedItem(), or when the list is first asked for after a logout.
// Preparing also queues unfinished downloads, which tests that place files by hand cancel at once.
// The upgrade tests build on the same fixture and count the post requests the server received.
class OfflineFileManagerTest : public PlaybackFixture {
 protected:
  std::shared_ptr<QVOfflineFileManager> manager() { return QVOfflineFileManager::getInstance(); }
  std::string cachesFolder(const std::string& uid) { return fnd::AppHome::cachesPath() + "/tokyo/" + uid; }
  // Queued downloads of the audio queue, by URL.
  std::vector<std::string> queuedUrls() {
    std::vector<std::string> urls;
    for (auto& op : QVResourceLoader::getInstance()->audioDownloadQueue().operations())
      if (auto r = std::dynamic_pointer_cast<NQHTTPRequest>(op)) urls.push_back(r->url().absoluteString());
    std::sort(urls.begin(), urls.end());
    return urls;
  }
  // Keeps the order of the list, which the tests compare too.
  std::vector<std::string> ids() {
    std::vector<std::string> out;
    for (auto& row : manager()->offlineFileItems()) out.push_back(row->qvId().string());
    return out;
  }
};

TEST_F(OfflineFileManagerTest, RowsBelongToTheirUserAndSurviveARelaunch) {
  signIn("u1");
  // The number is the time the list is sorted by. It is out of step with the ids on purpose: 3000,
  // 2000, 1000 gives p2, p3, p1.
  storedRow("p1", "http://m/a/1.mp3", 1000);
  storedRow("p2", "http://m/a/2.mp3", 3000);
  storedRow("p3", "http://m/a/3.mp3", 2000);
  signIn("u2");
  storedRow("p1", "http://m/a/1.mp3", 5000);
  // The same post again for the same user makes no second row.
  EXPECT_FALSE(DatabaseManager::getInstance()->cachedPostWithPostItem(post("p1", "http://m/a/1.mp3")));

  home_.relaunchStore();
  // The store is reopened and the manager reset, so the rows listed from here on can only have
  // come from the database.
  manager()->resetForTesting();
  signIn("u1");
  EXPECT_TRUE(manager()->isEmpty());  // nothing listed before the launch prepares
  manager()->prepareCachedItem();
  EXPECT_EQ(ids(), (std::vector<std::string>{"p2", "p3", "p1"}));  // newest first
  signIn("u2");
  // After this clean-up the next question about the list loads the rows of the current user. After
  // the reset above it did not, which is why isEmpty() was true there and is false here.
  manager()->cancelDownloadAndCleanUp();
  EXPECT_FALSE(manager()->isEmpty());  // the next user's rows load
  EXPECT_EQ(ids(), (std::vector<std::string>{"p1"}));
  // The store as another program reads it.
  EXPECT_EQ(
      sql("SELECT personId, qvId, downloadState, playStatus, audioLength FROM CachedPost ORDER BY personId, qvId"),
      (std::vector<std::string>{"u1|p1|0|0|3", "u1|p2|0|0|3", "u1|p3|0|0|3", "u2|p1|0|0|3"}));
}

TEST_F(OfflineFileManagerTest, TheFolderIsDocumentsFirstAndOnlyForAPlainUserId) {
  signIn("u7");
  // Nobody made it in Documents: the Caches folder, made on demand.
  EXPECT_EQ(manager()->offlineAudioFolderForCurrentUser(), cachesFolder("u7"));
  // Asking for the path is what creates the folder.
  EXPECT_TRUE(fnd::FileManager::isDirectory(cachesFolder("u7")));
  EXPECT_FALSE(fnd::FileManager::fileExists(fnd::AppHome::documentsPath() + "/tokyo"));
  // A user whose Documents folder already holds it keeps using it.
  ASSERT_TRUE(fnd::FileManager::createDirectory(fnd::AppHome::documentsPath() + "/tokyo/u8", true));
  signIn("u8");
  EXPECT_EQ(manager()->offlineAudioFolderForCurrentUser(), fnd::AppHome::documentsPath() + "/tokyo/u8");
  // The user id becomes a folder name. An id such as "../u7" would lead into another user's
  // folder, so ids with a slash, a space or a byte outside ASCII, and the names "." and "..", get
  // no path at all.
  for (const char* uid : {"..", ".", "a/b", "a b", "x\xe4", "../u7"}) {
    signIn(uid);
    EXPECT_FALSE(manager()->offlineAudioFolderForCurrentUser()) << uid;
    EXPECT_FALSE(QVOfflineFileManager::localCacheAudioFilePathWithURL("http://m/x.mp3")) << uid;
  }
  home_.signOut();
  // Without a signed-in user there is no folder either, and callers have to cope with the missing
  // value.
  EXPECT_FALSE(manager()->offlineAudioFolderForCurrentUser());
}

TEST_F(OfflineFileManagerTest, FileNamesComeFromTheUrlUnlessUnsafeOrTaken) {
  signIn("u1");
  std::string folder = cachesFolder("u1") + "/";
  // Works out the expected name with the md5sum tool rather than the program's own code. printf %s
  // adds no newline, which would change the sum, and leaves the percent signs in the URL alone.
  // The first 32 characters are the hex digits; the rest of the output is dropped.
  auto md5name = [](const std::string& url) {
    std::string out;
    testsupport::runCommand("printf %s '" + url + "' | md5sum", &out);
    return out.substr(0, 32) + ".mp3";
  };
  // The name is the last part of the URL's path, percent-decoded: voice%20one.mp3 gives "voice
  // one.mp3". The MD5 of the whole URL replaces it when that part is missing, decodes to "." or
  // "..", or contains a slash or a NUL after decoding. Judging the undecoded text would let
  // b%2Fc.mp3 through as a path with a folder in it.
  struct Case {
    std::string url, name;
  } cases[] = {
      {"http://m/a/x1.mp3", "x1.mp3"},
      {"http://m/a/voice%20one.mp3", "voice one.mp3"},
      {"http://m/a/", md5name("http://m/a/")},
      {"http://m", md5name("http://m")},
      {"http://m/a/%2E%2E", md5name("http://m/a/%2E%2E")},
      {"http://m/a/%2e", md5name("http://m/a/%2e")},
      {"http://m/a/b%2Fc.mp3", md5name("http://m/a/b%2Fc.mp3")},
      {"http://m/a/n%00.mp3", md5name("http://m/a/n%00.mp3")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(QVOfflineFileManager::localCacheAudioFilePathWithURL(c.url), folder + c.name) << c.url;

  // A second post whose URL ends in a name another row's file has gets its own.
  auto first = storedRow("p1", "http://m/one/x.mp3", 1000);
  auto second = storedRow("p2", "http://m/two/x.mp3", 2000);
  manager()->prepareCachedItem();
  // Both URLs end in x.mp3. The older row gets the plain name and the newer one the MD5 name, so
  // the two never write to the same file.
  EXPECT_EQ(manager()->localPathForCachedPost(first), folder + "x.mp3");
  EXPECT_EQ(manager()->localPathForCachedPost(second), folder + md5name("http://m/two/x.mp3"));
  // The names chosen stay with the rows, in the store, whatever happens later.
  manager()->deleteCachedFileItem(first);
  // With p1 deleted x.mp3 is free again, but p2 must not move to it: its file would no longer be
  // found under the new name.
  EXPECT_EQ(manager()->localPathForCachedPost(second), folder + md5name("http://m/two/x.mp3"));
  // Only the file name is stored, without the folder, which is worked out anew for the current
  // user.
  EXPECT_EQ(sql("SELECT cachedPath FROM CachedPost WHERE qvId = 'p2'"),
            (std::vector<std::string>{md5name("http://m/two/x.mp3")}));

  // A name a row comes to keep after the rows were looked at is taken at once:
  // a URL ending in it gets its own name.
  auto third = storedRow("p3", "http://m/three/x.mp3", 3000);
  auto fourth = storedRow("p4", "http://m/four/x.mp3", 4000);
  manager()->prepareCachedItem();
  const std::string kept = md5name("http://m/four/x.mp3");
  // The newer row is asked first this time, and x.mp3 still goes to the older p3. The order of the
  // questions doesn't decide who gets the plain name.
  EXPECT_EQ(manager()->localPathForCachedPost(fourth), folder + kept);
  EXPECT_EQ(manager()->localPathForCachedPost(third), folder + "x.mp3");
  // This URL ends in exactly the name p4 now keeps. Taking it would make two posts share one file,
  // so the MD5 of the longer URL is used.
  EXPECT_EQ(QVOfflineFileManager::localCacheAudioFilePathWithURL("http://m/q/" + kept),
            folder + md5name("http://m/q/" + kept));
}

TEST_F(OfflineFileManagerTest, StateLookupsReadTheList) {
  signIn("u1");
  auto row = storedRow("p1", "http://m/a/1.mp3", 1000);
  auto keep = post("p1", "http://m/a/1.mp3");
  auto none = post("p9", "http://m/a/9.mp3");
  EXPECT_EQ(manager()->cachePostStateWithPostItem(keep.get()), 5);  // not listed yet
  manager()->prepareCachedItem();
  // Only state 3 counts as cached. The unfinished rows carry the encoded flag as well, to show
  // that the flag alone doesn't make a post count as encrypted.
  struct Case {
    int64_t state;
    bool encoded, cached;
  } cases[] = {{0, true, false}, {1, true, false}, {2, true, false}, {3, false, true}, {3, true, true}};
  std::string path = cachesFolder("u1") + "/1.mp3";
  for (const Case& c : cases) {
    row->setDownloadState(fnd::Value(c.state));
    row->setFileEncode(fnd::Value(c.encoded));
    EXPECT_EQ(manager()->cachePostStateWithPostItem(keep.get()), c.state);
    EXPECT_EQ(manager()->audioAlreadyCachedWithPostId("p1"), c.cached);
    // A row still downloading has no path, so the player streams it.
    EXPECT_EQ(manager()->cachedAudioPathWithAudioUrl("http://m/a/1.mp3"),
              c.cached ? std::optional<std::string>(path) : std::nullopt);
    // Both conditions are needed: a finished row that isn't encoded is played as it is, and an
    // unfinished one has no file to decode.
    EXPECT_EQ(manager()->isCachedPostEncryptedWithAudioUrl("http://m/a/1.mp3"), c.cached && c.encoded);
  }
  EXPECT_EQ(manager()->cachePostStateWithPostItem(none.get()), 5);
  // A null post is answered like a post without a row.
  EXPECT_EQ(manager()->cachePostStateWithPostItem(nullptr), 5);
  EXPECT_FALSE(manager()->cachedPostWithAudioUrl(std::nullopt));
  // The last case leaves the row finished, and its play status is still the 0 it was stored with,
  // so it counts as unplayed.
  EXPECT_EQ(manager()->unplayedCacheItemCountForCurrentUser(), 1u);
}

// The look-ups by post id and by audio URL answer what a walk of the list
// answers (the last row of a key) through every change of the list: a launch,
// rows added, deleted, a logout and the next user's rows.
TEST_F(OfflineFileManagerTest, LookUpsFollowEveryChangeOfTheList) {
  // Goes on after a match, so the last row with the key wins. A faster look-up in the manager has
  // to give the same answer when a key occurs twice.
  auto walk = [&](bool byUrl, const std::string& key) {
    std::shared_ptr<CachedPost> found;
    for (auto& row : manager()->offlineFileItems())
      if ((byUrl ? row->audioUrl() : row->qvId()).string() == key) found = row;
    return found;
  };
  // Compares all eight keys at each stage, not just the one that changed. That also catches an
  // entry left over from a deleted row; p4 is never added, so a miss is checked each time.
  auto agree = [&](const char* when) {
    for (int i = 0; i < 8; ++i) {
      const std::string id = "p" + std::to_string(i), url = "http://m/a/" + std::to_string(i) + ".mp3";
      EXPECT_EQ(manager()->cachedPostWithAudioUrl(url), walk(true, url)) << when << " " << url;
      const auto found = walk(false, id);
      EXPECT_EQ(manager()->cachePostStateWithPostItem(post(id, url).get()),
                found ? found->downloadState().int64Value() : 5)
          << when << " " << id;
    }
  };
  signIn("u1");
  for (int i = 0; i < 4; ++i) storedRow("p" + std::to_string(i), "http://m/a/" + std::to_string(i) + ".mp3", 1000 + i);
  // The rows are in the store but not in the list yet, so both ways must find nothing.
  agree("before the launch");
  manager()->prepareCachedItem();
  agree("launched");
  // p5 has no row, so this call adds one to the list; p2 has one, and there only the state
  // changes.
  manager()->setCachePostStateWithPostId("p5", 1);
  manager()->setCachePostStateWithPostId("p2", 2);
  agree("added");
  manager()->deleteCachedForPostId("p1");
  agree("deleted");
  // A row made in the database isn't in the list by itself; addCachedPost() puts it there.
  manager()->addCachedPost(DatabaseManager::getInstance()->cachedPostWithPostItem(post("p6", "http://m/a/6.mp3")));
  agree("cached");
  manager()->cancelDownloadAndCleanUp();
  agree("logged out");
  signIn("u2");
  storedRow("p7", "http://m/a/7.mp3", 3000);
  // More than a check: after the logout this question loads the rows of u2, so that agree() has p7
  // to find.
  EXPECT_FALSE(manager()->isEmpty());
  agree("the next user's");
}

TEST_F(OfflineFileManagerTest, PlayStatusUpdatesFollowTheirTables) {
  signIn("u1");
  auto row = storedRow("p1", "http://m/a/1.mp3", 1000);
  manager()->prepareCachedItem();
  int heard = 0;
  fnd::NotificationCenter::defaultCenter().addObserver(this, kQVCachedFilePlayStatus, [&](const fnd::Notification& n) {
    // The notification must carry the very row in the list, not a copy, since views take the new
    // status from it.
    EXPECT_EQ(n.userInfo[kQVCachedFilePlayStatus].object(), row);
    ++heard;
  });
  // Reports of 1 and 3 replace whatever the row has. A report of 2 gives way to a 1: {1, 2} stays
  // 1, while {3, 2} becomes 2. A report of 0 is where the two ways differ: by id it leaves 1 and 2
  // alone and clears only 3, by URL it ends in 0 from any status.
  struct Case {
    int64_t current;
    unsigned long reported;
    int64_t byId, byUrl;
  } cases[] = {
      {0, 0, 0, 0}, {1, 0, 1, 0}, {2, 0, 2, 0}, {3, 0, 0, 0},  //
      {0, 1, 1, 1}, {1, 1, 1, 1}, {2, 1, 1, 1}, {3, 1, 1, 1},  //
      {0, 2, 2, 2}, {1, 2, 1, 1}, {2, 2, 2, 2}, {3, 2, 2, 2},  //
      {0, 3, 3, 3}, {1, 3, 3, 3}, {2, 3, 3, 3}, {3, 3, 3, 3},
  };
  for (const Case& c : cases) {
    row->setPlayStatus(fnd::Value(c.current));
    // The 17 is a play time that differs from the default, so the query below proves that it was
    // written too.
    manager()->updateCachedPostWithPostIdPlayStatePlayTime("p1", c.reported, 17);
    EXPECT_EQ(row->playStatus().int64Value(), c.byId) << c.current << " <- " << c.reported;
    // Committed at once, play time included.
    EXPECT_EQ(sql("SELECT playStatus, playTime FROM CachedPost"),
              (std::vector<std::string>{std::to_string(c.byId) + "|17"}));
    // By audio URL a row playing first reads partly played.
    row->setPlayStatus(fnd::Value(c.current));
    manager()->updateCachedPostWithAudioUrlPlayState("http://m/a/1.mp3", c.reported);
    int64_t expected = c.current == 3 && c.reported == 2 ? 2 : c.byUrl;
    if (c.current == 3 && c.reported == 0) expected = 0;
    EXPECT_EQ(row->playStatus().int64Value(), expected) << c.current << " <-url " << c.reported;
    // The call by URL takes no play time and sets it to 0, wiping the 17 stored just before.
    EXPECT_EQ(row->playTime().int64Value(), 0);
  }
  // 16 cases with two calls each. A notification is posted even when the status comes out
  // unchanged, as in {1, 1}.
  EXPECT_EQ(heard, 32);
  // A post without a row changes nothing and tells nobody.
  manager()->updateCachedPostWithPostIdPlayState("p9", 3);
  EXPECT_EQ(heard, 32);
  // The handler holds references to heard and row, locals of this test, while the notification
  // center lives on.
  fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(OfflineFileManagerTest, DeletingRemovesFilesAndEmptiesTheFolderWhenTheListEmpties) {
  signIn("u1");
  auto a = storedRow("p1", "http://m/a/1.mp3", 1000, "x");
  auto b = storedRow("p2", "http://m/a/2.mp3", 2000, "x");
  auto c = storedRow("p3", "http://m/a/3.mp3", 3000, "y");
  manager()->prepareCachedItem();
  // The rows are stored in state 0, so preparing has queued their downloads. Cancelled here, they
  // can't touch the files the test is about to write.
  QVResourceLoader::cancelAllAudioDownloadRequest();
  std::string folder = cachesFolder("u1");
  writeFileBytes(folder + "/1.mp3", "full");
  // A download in progress has ".download" after the file's name. It must go with its row even
  // though 2.mp3 itself doesn't exist.
  writeFileBytes(folder + "/2.mp3.download", "half");
  // Belongs to no row, so it can disappear only when the folder as a whole is emptied.
  writeFileBytes(folder + "/stray.download", "stray");
  // The player stops when it plays the deleted audio.
  auto player = QVTFeedPlayer::getInstance();
  player->playObject(std::make_shared<QVFeedPlayingPlaceHolder>(post("p1", "http://m/a/1.mp3")));
  manager()->deleteCachedForPostId("p1");
  // Deleting has to clear the player's item as well, or it would go on with audio whose file is
  // gone.
  EXPECT_FALSE(player->playingItemWrapperWithPlayerLevel(kQVPlayerLevelFeed)->playingItem());
  EXPECT_FALSE(fnd::FileManager::fileExists(folder + "/1.mp3"));
  EXPECT_EQ(ids(), (std::vector<std::string>{"p3", "p2"}));
  // By author with an id: never the folder, even when no row is left.
  manager()->deleteAllCachedFileItemWithAuthorId("x");
  EXPECT_FALSE(fnd::FileManager::fileExists(folder + "/2.mp3.download"));
  // p3 is still listed at this point, and the stray file shows that deleting by author removed
  // single files only.
  EXPECT_TRUE(fnd::FileManager::fileExists(folder + "/stray.download"));
  manager()->deleteCachedPostWithAuthorId("y");
  EXPECT_TRUE(manager()->offlineFileItems().empty());
  // The last row gone, the folder is emptied, stray files too; the folder stays.
  EXPECT_EQ(fnd::FileManager::contentsOfDirectory(folder), std::vector<std::string>{});
  EXPECT_EQ(sql("SELECT count(*) FROM CachedPost"), (std::vector<std::string>{"0"}));
  // Every row at once, nil author: files and folder contents go.
  storedRow("p4", "http://m/a/4.mp3", 4000, "z");
  manager()->prepareCachedItem();
  QVResourceLoader::cancelAllAudioDownloadRequest();
  writeFileBytes(folder + "/4.mp3", "x");
  writeFileBytes(folder + "/other", "y");
  manager()->deleteAllCachedFileItemWithAuthorId(std::nullopt);
  EXPECT_EQ(fnd::FileManager::contentsOfDirectory(folder), std::vector<std::string>{});
  EXPECT_EQ(sql("SELECT count(*) FROM CachedPost"), (std::vector<std::string>{"0"}));
}

TEST_F(OfflineFileManagerTest, SettingsAreJsonPerUser) {
  signIn("u1");
  EXPECT_EQ(manager()->offlineRootViewIndex(), 0);
  EXPECT_FALSE(manager()->offlineOrderByFeedSortingAscend());
  manager()->saveOfflineSettings();  // an empty dictionary is never written
  EXPECT_TRUE(fnd::UserDefaults::standard().objectForKey("OfflineSettingsu1").isNil());
  manager()->setOfflineRootViewIndex(1);
  manager()->setOfflineOrderByPersonSortingAscend(true);
  manager()->setOfflineOrderByPersonSortingAscendWithId(true, std::string("42"));
  // A missing person id means the order of the feed: this call is the one that writes
  // offlineOrderByFeedSortingAscend, as the output below shows.
  manager()->setOfflineOrderByPersonSortingAscendWithId(true, std::nullopt);
  manager()->setCachedPostUpgradeCompleted(false);
  std::string text = fnd::UserDefaults::standard().stringForKey("OfflineSettingsu1");
  std::string out;
  // Python parses the text, so it has to be valid JSON for other programs too. It prints True and
  // 1 differently, which shows that the switches are stored as booleans and the index as a number.
  ASSERT_EQ(testsupport::runCommand("python3 -c 'import json,sys; d = json.loads(sys.argv[1]); "
                                    "print(sorted(d.items()))' '" +
                                        text + "'",
                                    &out),
            0);
  EXPECT_EQ(out,
            "[('offlineDatabaseUpgradeCompleted', False), ('offlineOrderByFeedSortingAscend', True), "
            "('offlineOrderByPersonSortingAscend', True), ('offlinePersonSortingAscend42', True), "
            "('offlineRootViewIndex', 1)]\n");
  // Read back by a new process, and kept apart from another user's.
  manager()->resetForTesting();
  // None of the setters was followed by a save, yet a reset manager finds the values: each setter
  // writes the settings itself.
  EXPECT_EQ(manager()->offlineRootViewIndex(), 1);
  EXPECT_TRUE(manager()->offlineOrderByPersonSortingAscendWithId(std::string("42")));
  EXPECT_FALSE(manager()->offlineOrderByPersonSortingAscendWithId(std::string("43")));
  signIn("u2");
  EXPECT_EQ(manager()->offlineRootViewIndex(), 0);
  // Setting a value equal to the default is still written. Only a dictionary without any entry is
  // skipped.
  manager()->setOfflineRootViewIndex(0);
  EXPECT_EQ(fnd::UserDefaults::standard().stringForKey("OfflineSettingsu2"), "{\"offlineRootViewIndex\":0}");
  EXPECT_EQ(QVOfflineFileManager::personSortingKeyWithPersonId("7"), "offlinePersonSortingAscend7");
}

TEST_F(OfflineFileManagerTest, LaunchPrepareRepairsPlayingAndQueuesUnfinished) {
  signIn("u1");
  // States 0 and 2 are unfinished and go back into the queue; 1 was paused by the user and 3 is
  // complete, so both stay out. A play status of 3 means playing, which can't be true right after
  // a launch, so it becomes 2, whatever the download state. Other statuses are kept, as p1, p2 and
  // p4 show.
  struct Case {
    const char* id;
    int64_t state, play;
    bool queued;
    int64_t playAfter;
  } cases[] = {
      {"p0", 0, 3, true, 2},  {"p1", 1, 1, false, 1}, {"p2", 2, 2, true, 2},
      {"p3", 3, 3, false, 2}, {"p4", 3, 0, false, 0},
  };
  double t = 1000;
  for (const Case& c : cases) {
    auto row = storedRow(c.id, media_.url(std::string("/a/") + c.id + ".mp3"), t += 10);
    row->setDownloadState(fnd::Value(c.state));
    row->setPlayStatus(fnd::Value(c.play));
  }
  // The changes so far are only in memory. Uncommitted, they would be lost in the relaunch below.
  DatabaseManager::getInstance()->commitDatabase();
  media_.holdReplies(true);  // the queue keeps what it was given
  home_.relaunchStore();
  manager()->prepareCachedItem();
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    auto row = manager()->__cachedPostWithPostId(std::string(c.id));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->downloadState().int64Value(), c.state) << c.id;
    EXPECT_EQ(row->playStatus().int64Value(), c.playAfter) << c.id;
    // The ids rise through the table, so this list is already in the order that queuedUrls() sorts
    // into.
    if (c.queued) expected.push_back(media_.url(std::string("/a/") + c.id + ".mp3"));
  }
  EXPECT_EQ(queuedUrls(), expected);
  // The repair is not committed by itself.
  EXPECT_EQ(sql("SELECT playStatus FROM CachedPost WHERE qvId = 'p3'"), (std::vector<std::string>{"3"}));
}

// ---- The upgrade of rows without the post's JSON ----

class OfflineUpgradeTest : public OfflineFileManagerTest {
 protected:
  void SetUp() override {
    OfflineFileManagerTest::SetUp();
    signIn("u1");
  }
  // Rows p1..pn (p1 oldest), the listed ones without their JSON.
  void rows(int n, std::vector<int> withoutJson) {
    // The time rises with i, so the newest row, pn, stands first in the manager's list.
    for (int i = 1; i <= n; ++i) {
      auto row = storedRow("p" + std::to_string(i), "http://m/" + std::to_string(i) + ".mp3", 1000 + i);
      if (std::find(withoutJson.begin(), withoutJson.end(), i) != withoutJson.end())
        row->setPostInfoString(fnd::Value());
    }
    // Committed so that the queries on the store see the rows without JSON as NULL from the start.
    DatabaseManager::getInstance()->commitDatabase();
    manager()->prepareCachedItem();
    QVResourceLoader::cancelAllAudioDownloadRequest();
  }
  void serve(const std::string& id) {
    // The caption differs from the "caption p2" style of the stored rows, so a query can tell a
    // row filled by the server from one left alone.
    media_.setPostReply(id, 200,
                        apitest::envelope("{\"post\":{\"id\":\"" + id + "\",\"caption\":\"from the server " + id +
                                          "\",\"audio\":{\"url\":\"http://m/x.mp3\",\"length\":9}}}"));
  }
  // Looks for the id as plain text, so "post=p1" would also match p10. The count holds as long as
  // a test uses fewer than ten rows.
  int reads(const std::string& id) {
    int n = 0;
    for (auto& r : media_.requestsFor("/api/v2/post"))
      if (r.target.find("post=" + id) != std::string::npos) ++n;
    return n;
  }
  bool settle() {
    // Waits for the end of the running pass only. A retry that is still scheduled doesn't count as
    // upgrading.
    return runUntil([&] { return !manager()->upgrading(); }, 60);
  }
};

TEST_F(OfflineUpgradeTest, WithNothingToReadThePassCompletesAtOnce) {
  rows(2, {});
  manager()->upgradeCachedPostDatabaseIfNeeded();
  // With no row to read there is nothing to wait for: the pass has ended, and is marked as
  // completed, before the call returns.
  EXPECT_FALSE(manager()->upgrading());
  EXPECT_TRUE(manager()->cachedPostUpgradeCompleted());
  EXPECT_TRUE(media_.requestsFor("/api/v2/post").empty());
}

TEST_F(OfflineUpgradeTest, RowsAreReadOneAtATimeAndFilled) {
  rows(3, {1, 3});  // the newest (p3) first in the list
  serve("p1");
  serve("p3");
  manager()->upgradeCachedPostDatabaseIfNeeded();
  EXPECT_TRUE(manager()->upgrading());
  // Nothing else runs a second pass meanwhile.
  manager()->upgradeCachedPostDatabaseIfNeeded();
  ASSERT_TRUE(settle());
  EXPECT_TRUE(manager()->cachedPostUpgradeCompleted());
  // One read each, in spite of the second call above. A second pass running alongside would have
  // read the rows again.
  EXPECT_EQ(reads("p1"), 1);
  EXPECT_EQ(reads("p3"), 1);
  // p2 had its JSON and keeps its own caption: the upgrade fills gaps and doesn't refresh rows.
  auto rowsSql = sql("SELECT qvId, json_extract(postInfoString, '$.caption') FROM CachedPost ORDER BY qvId");
  EXPECT_EQ(rowsSql, (std::vector<std::string>{"p1|from the server p1", "p2|caption p2", "p3|from the server p3"}));
}

TEST_F(OfflineUpgradeTest, AFailedRowIsRetriedThreeTimesAndNothingStaysStuck) {
  // Rows are taken newest first, so 3 fails at the start of a pass, 2 in the middle and 1 at the
  // end. Wherever the failure falls, the other rows must still be read and the pass must come to
  // an end.
  struct Case {
    int failing;  // the row whose read fails (1 oldest, last in the list)
  } cases[] = {{1}, {2}, {3}};
  for (const Case& c : cases) {
    // Each round begins anew: no rows, a reset manager, and no stored settings that could carry
    // the completed mark over.
    manager()->deleteAllCachedFileItemWithAuthorId(std::nullopt);
    manager()->resetForTesting();
    fnd::UserDefaults::standard().removeObject("OfflineSettingsu1");
    rows(3, {1, 2, 3});
    for (int i = 1; i <= 3; ++i)
      if (i != c.failing) serve("p" + std::to_string(i));
    media_.setPostReply("p" + std::to_string(c.failing), 500, "oops");
    // The server's record grows over all three rounds, so only the difference to this number tells
    // what one round requested.
    int before = static_cast<int>(media_.requestsFor("/api/v2/post").size());
    int failingBefore = reads("p" + std::to_string(c.failing));
    manager()->upgradeCachedPostDatabaseIfNeeded();
    // Between two passes upgrading() is false while the next one waits as a delayed call on the
    // manager. Both must be over, or the test would stop after the first failure.
    ASSERT_TRUE(runUntil([&] {
      return !manager()->upgrading() && !fnd::RunLoop::main().hasPendingPerforms(manager().get());
    })) << c.failing;
    EXPECT_FALSE(manager()->upgrading());
    EXPECT_FALSE(manager()->cachedPostUpgradeCompleted()) << c.failing;
    // One pass and three more; the rows that could be read were read once.
    EXPECT_EQ(reads("p" + std::to_string(c.failing)) - failingBefore, 4) << c.failing;
    // Four reads of the failing row and one each of the other two make 6. Starting over with all
    // three rows in each of the four passes would make 12.
    EXPECT_EQ(static_cast<int>(media_.requestsFor("/api/v2/post").size()) - before, 4 + 2) << c.failing;
    EXPECT_EQ(sql("SELECT count(*) FROM CachedPost WHERE postInfoString IS NULL"), (std::vector<std::string>{"1"}));
    for (int i = 1; i <= 3; ++i) media_.setPostReply("p" + std::to_string(i), 404, "{}");
  }
  // Once the server answers, the next call completes the upgrade.
  serve("p3");
  // Only p3 is without JSON after the last round, and p1 and p2 now answer 404. Completing
  // therefore also shows that filled rows aren't asked for again.
  manager()->upgradeCachedPostDatabaseIfNeeded();
  ASSERT_TRUE(settle());
  EXPECT_TRUE(manager()->cachedPostUpgradeCompleted());
  EXPECT_EQ(sql("SELECT count(*) FROM CachedPost WHERE postInfoString IS NULL"), (std::vector<std::string>{"0"}));
}

TEST_F(OfflineUpgradeTest, LogoutWithARequestPendingLeavesNoPassRunning) {
  rows(2, {1, 2});
  serve("p1");
  serve("p2");
  media_.holdReplies(true);
  manager()->upgradeCachedPostDatabaseIfNeeded();
  // The request has to be on its way before the logout, otherwise there would be no late reply to
  // deal with.
  ASSERT_TRUE(media_.server().runMainLoopUntilRequests(1));
  EXPECT_TRUE(manager()->upgrading());
  manager()->cancelDownloadAndCleanUp();
  // The logout ends the pass at once and doesn't wait for the reply.
  EXPECT_FALSE(manager()->upgrading());
  media_.release();
  // Time for the late reply to arrive, and for a further read or a retry to show itself if one had
  // been left behind.
  fnd::RunLoop::main().runFor(5);
  EXPECT_FALSE(manager()->upgrading());
  // Both rows are still NULL: a reply that comes after the logout must not be written into a row,
  // nor lead on to the next one.
  EXPECT_EQ(sql("SELECT count(*) FROM CachedPost WHERE postInfoString IS NULL"), (std::vector<std::string>{"2"}));
}

}  // namespace
