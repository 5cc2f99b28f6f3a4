// Per-user local state: buckets of decorators saved as property lists in the
// signed-in user's folder and restored, kept apart per class and per user.
#include <gtest/gtest.h>

#include <filesystem>

#include "Class/RUXI-Common/Items/QVAlbumDecoratorItem.h"
#include "Class/RUXI-Common/Items/QVAlbumItem.h"
#include "Class/RUXI-Common/Items/QVDecoratorDictionaryItem.h"
#include "Class/RUXI-Common/Items/QVDecoratorItemFactory.h"
#include "Class/RUXI-Common/Items/QVPersonDecoratorItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"
#include "Class/RUXI-Common/Items/QVPostDecoratorItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVPostItemFactory.h"
#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/PropertyList.h"
#include "tests/Class/Items/ItemsTestSupport.h"

namespace {

using itemstest::json;

// The folder name is "Miss" followed by the user id, as in MissA for user A. MissYulvo is the one
// used while nobody is signed in.
std::string userFolder(const std::string& name) { return fnd::AppHome::cachesPath() + "/RXDecorators/" + name; }

// The tests look at files and memory right after this call, so they rely on the observers having
// finished their work by the time it returns.
void post(const char* name) { fnd::NotificationCenter::defaultCenter().post(name); }

// A restart: the state is written as on resign-active and memory is emptied.
void restart() {
  // The order matters: the notification writes the buckets out while they are still in memory, and
  // only then are they dropped. Items such as posts live on, so a test can ask the same post for
  // its state again.
  post(fnd::kApplicationWillResignActiveNotification);
  QVDecoratorItemFactory::getInstance()->clean();
}

// The post comes from the factory and is therefore shared by id. Both ids are pasted into the JSON
// as they are, so they must not contain quotes or backslashes.
std::shared_ptr<QVPostItem> makePost(const std::string& id, const std::string& authorId) {
  return QVPostItemFactory::getInstance()->postItemWithInfo(
      json(R"({"id": ")" + id + R"(", "author": {"id": ")" + authorId + R"("}})"));
}

TEST(Decorators, BucketsFollowTheAuthorsFirstCharacter) {
  itemstest::ItemsEnvironment env;
  auto p = makePost("p1", "1abc");
  auto album = QVRawItem::createWithDict<QVAlbumItem>(json(R"({"id": "al", "author": {"id": "1abc"}})"));
  // '1' has the character code 49. Posts spread over ten buckets, 49 mod 10 = 9, while albums use
  // five, 49 mod 5 = 4. One author's posts and albums can thus land in different files although
  // both carry the "Post" prefix.
  EXPECT_EQ(p->decoratorId(), "Post9");
  EXPECT_EQ(album->decoratorId(), "Post4");
  EXPECT_EQ(p->author()->decoratorId(), "Person4");
  auto seven = QVRawItem::createWithDict<QVAlbumItem>(json(R"({"author": {"id": "7"}})"));
  auto eight = QVRawItem::createWithDict<QVAlbumItem>(json(R"({"author": {"id": "8"}})"));
  EXPECT_EQ(seven->decoratorId(), "Post0");
  EXPECT_EQ(eight->decoratorId(), "Post1");
}

TEST(Decorators, PlayStateSurvivesARestartAndPlistlibReadsTheFile) {
  itemstest::ItemsEnvironment env;
  auto p = makePost("p1", "1abc");
  // The first request makes the decorator and copies the author id into it; later requests return
  // the same object until memory is emptied.
  auto decorator = p->decoratorItemAs<QVPostDecoratorItem>();
  ASSERT_TRUE(decorator);
  EXPECT_EQ(decorator->authorId(), "1abc");
  EXPECT_TRUE(decorator->markAsRead());
  decorator->setPlayState(2);
  decorator->setAudioPlayedLength(17);
  EXPECT_EQ(p->decoratorItem(), decorator);  // one decorator per item
  restart();

  auto restored = p->decoratorItemAs<QVPostDecoratorItem>();
  ASSERT_TRUE(restored);
  // The old decorator is still held here, so its address cannot be reused and the inequality
  // really proves that a new object was built from the file.
  EXPECT_NE(restored, decorator);
  EXPECT_EQ(restored->playState(), 2);
  EXPECT_EQ(restored->audioPlayedLength(), 17);
  EXPECT_EQ(restored->authorId(), "1abc");
  // Reading must bring back the stored date. Stamping the restored decorator with the current time
  // would make untouched state look recently used.
  EXPECT_EQ(restored->latestUpdateDate(), decorator->latestUpdateDate());

  std::string file = userFolder("MissYulvo") + "/Post9";
  ASSERT_TRUE(fnd::FileManager::fileExists(file));
  std::string out;
  // A second, independent reader opens the file, which a round trip through our own code could not
  // replace. It prints the types too: the date has to be a real property-list date and the play
  // state an integer, not text.
  int status = testsupport::runCommand(
      "python3 -c \"import plistlib,sys,datetime; a=plistlib.load(open(sys.argv[1],'rb')); e=a[0]; "
      "print(len(a), e['className'], e['id'], e['playState'], e['audioPlayedLength'], e['authorId'], "
      "type(e['latestDate']).__name__, type(e['playState']).__name__)\" '" +
          file + "'",
      &out);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out, "1 QVPostDecoratorItem p1 2 17 1abc datetime int\n");
}

TEST(Decorators, BucketsWrittenByPlistlibAreRead) {
  itemstest::ItemsEnvironment env;
  std::string folder = userFolder("MissYulvo");
  // The folder has to exist before the script runs, since Python's open creates the file but not
  // the directories above it.
  fnd::FileManager::createDirectory(folder, true);
  std::string script =
      "import plistlib,sys,datetime; d=datetime.datetime(2014,12,8,1,2,3); "
      "plistlib.dump([{'id':'p1','className':'QVPostDecoratorItem','latestDate':d,'playState':3,"
      "'audioPlayedLength':40,'authorId':'2x'},"
      "{'id':'p1','className':'QVAlbumDecoratorItem','latestDate':d,'lastPlayedPostId':'q','earlistPostId':'e',"
      "'albumPostOrderAscend':True},"
      "{'id':'p2','className':'NoSuchDecorator','latestDate':d},{'className':'QVPostDecoratorItem','playState':1},"
      "{'id':'p3','latestDate':d}], open(sys.argv[1],'wb'))";
  // The file is in place before any decorator is asked for, because a bucket is read from disk
  // when it is first needed.
  ASSERT_EQ(testsupport::runCommand("python3 -c \"" + script + "\" '" + folder + "/Post0'"), 0);
  auto p = makePost("p1", "2x");  // '2' is 50: Post0 for posts and albums
  auto album = QVRawItem::createWithDict<QVAlbumItem>(json(R"({"id": "p1", "author": {"id": "2x"}})"));
  auto postState = p->decoratorItemAs<QVPostDecoratorItem>();
  auto albumState = album->decoratorItemAs<QVAlbumDecoratorItem>();
  ASSERT_TRUE(postState);
  ASSERT_TRUE(albumState);
  EXPECT_EQ(postState->playState(), 3);
  // A play state of 3 answers false here, while the fresh decorator in the test before answered
  // true.
  EXPECT_FALSE(postState->markAsRead());
  EXPECT_EQ(postState->audioPlayedLength(), 40);
  EXPECT_EQ(albumState->lastPlayedPostId(), "q");
  EXPECT_EQ(albumState->earlistPostId(), "e");
  EXPECT_TRUE(albumState->albumPostOrderAscend());
  // Five entries were written and two remain. Both have the id p1 and survive side by side because
  // their classes differ; the entry p3, which names no class, is dropped as well.
  auto bucket = QVDecoratorItemFactory::getInstance()->decoratorsDict().at("Post0");
  EXPECT_EQ(bucket->dictionary().size(), 2u);  // unknown classes and id-less entries skipped
}

TEST(Decorators, APostAndAnAlbumWithOneIdKeepSeparateState) {
  itemstest::ItemsEnvironment env;
  auto p = makePost("same", "2x");
  auto album = QVRawItem::createWithDict<QVAlbumItem>(json(R"({"id": "same", "author": {"id": "2x"}})"));
  // Without a common bucket the two could never collide and the rest would prove nothing. '2' is
  // 50, which gives 0 both mod 10 and mod 5.
  ASSERT_EQ(p->decoratorId(), album->decoratorId());
  p->decoratorItemAs<QVPostDecoratorItem>()->setPlayState(3);
  album->decoratorItemAs<QVAlbumDecoratorItem>()->setLastPlayedPostId(std::string("other"));
  restart();
  auto postState = p->decoratorItemAs<QVPostDecoratorItem>();
  auto albumState = album->decoratorItemAs<QVAlbumDecoratorItem>();
  ASSERT_TRUE(postState);
  ASSERT_TRUE(albumState);
  EXPECT_EQ(postState->playState(), 3);
  EXPECT_EQ(albumState->lastPlayedPostId(), "other");
  // The file is read directly to show that both entries were really stored, one per class, and
  // that neither replaced the other under the shared id.
  fnd::Value stored = fnd::readPropertyListFile(userFolder("MissYulvo") + "/Post0");
  ASSERT_TRUE(stored.isArray());
  EXPECT_EQ(stored.count(), 2u);
}

TEST(Decorators, PersonEarliestPostIsNotStoredButTheAlbumsIs) {
  itemstest::ItemsEnvironment env;
  auto person = QVPersonItemFactory::getInstance()->personItemWithInfo(json(R"({"id": "5"})"));
  auto album = QVRawItem::createWithDict<QVAlbumItem>(json(R"({"id": "al", "author": {"id": "5"}})"));
  auto personState = person->decoratorItemAs<QVPersonDecoratorItem>();
  // This value lives in memory only and is gone after the restart, while the two set after it come
  // back. The album's field of the same name is stored.
  personState->setEarlistPostId(std::string("e1"));
  personState->setLastPlayedPostId(std::string("l1"));
  personState->setProfilePostOrderAscend(true);
  album->decoratorItemAs<QVAlbumDecoratorItem>()->setEarlistPostId(std::string("e2"));
  album->decoratorItemAs<QVAlbumDecoratorItem>()->setAlbumPostOrderAscend(true);
  restart();
  personState = person->decoratorItemAs<QVPersonDecoratorItem>();
  EXPECT_FALSE(personState->earlistPostId());
  EXPECT_EQ(personState->lastPlayedPostId(), "l1");
  EXPECT_TRUE(personState->profilePostOrderAscend());
  EXPECT_EQ(album->decoratorItemAs<QVAlbumDecoratorItem>()->earlistPostId(), "e2");
  EXPECT_TRUE(album->decoratorItemAs<QVAlbumDecoratorItem>()->albumPostOrderAscend());
}

TEST(Decorators, ReadStateClearsTheAuthorsLastPlayedWhenItWasTheEarliest) {
  itemstest::ItemsEnvironment env;
  auto p = makePost("p1", "a1");
  auto authorState = p->author()->decoratorItemAs<QVPersonDecoratorItem>();
  // Both fields name p1, so the post is at once the author's earliest and the last one played.
  // That is the case in which finishing it clears the marker.
  authorState->setEarlistPostId(std::string("p1"));
  authorState->setLastPlayedPostId(std::string("p1"));
  auto state = p->decoratorItemAs<QVPostDecoratorItem>();
  // State 2 leaves the author's marker alone; only the step to 3 below clears it. The post is
  // passed in because the decorator reaches the author's state through it.
  state->setPlayStateWithPostItem(2, p.get());
  EXPECT_EQ(authorState->lastPlayedPostId(), "p1");
  state->setPlayStateWithPostItem(3, p.get());
  EXPECT_FALSE(authorState->lastPlayedPostId());
  EXPECT_EQ(state->playState(), 3);
  state->reset();
  EXPECT_EQ(state->playState(), 0);
  EXPECT_EQ(state->audioPlayedLength(), 0);
}

TEST(Decorators, MemoryWarningSavesAndReloadsAsNewObjects) {
  itemstest::ItemsEnvironment env;
  auto p = makePost("p1", "9");
  auto before = p->decoratorItemAs<QVPostDecoratorItem>();
  before->setPlayState(1);
  // The warning must save before it empties the table, or the play state set above would be lost:
  // there is no resign-active notification in this test.
  post(fnd::kApplicationDidReceiveMemoryWarningNotification);
  EXPECT_TRUE(QVDecoratorItemFactory::getInstance()->decoratorsDict().empty());
  auto after = p->decoratorItemAs<QVPostDecoratorItem>();
  // Code that keeps a decorator across a memory warning holds an object the factory no longer
  // hands out, so it should ask the item again.
  EXPECT_NE(after, before);
  EXPECT_EQ(after->playState(), 1);
}

TEST(Decorators, ItemsWithoutIdGetFreshUnstoredDecorators) {
  itemstest::ItemsEnvironment env;
  auto p = QVRawItem::createWithDict<QVPostItem>(json(R"({"author": {"id": "1"}})"));
  // With no id there is no key to store under. Each call makes a new decorator, so a value set on
  // one is not seen through the next.
  auto a = p->decoratorItem();
  auto b = p->decoratorItem();
  ASSERT_TRUE(a);
  EXPECT_NE(a, b);
  EXPECT_TRUE(QVDecoratorItemFactory::getInstance()->decoratorsDict().empty());
  // Neither a null reference nor an object that is no item can lead to a decorator, and both
  // answer null instead of failing.
  EXPECT_EQ(QVDecoratorItemFactory::getInstance()->decoratorItemWithRawItem(fnd::ObjectRef()), nullptr);
  EXPECT_EQ(QVDecoratorItemFactory::getInstance()->decoratorItemWithRawItem(std::make_shared<fnd::Object>()), nullptr);
}

TEST(Decorators, SwitchingUsersNeverWritesOneUsersStateIntoAnother) {
  itemstest::ItemsEnvironment env;
  auto p = makePost("p1", "1");
  // Signed out: state goes to MissYulvo.
  p->decoratorItemAs<QVPostDecoratorItem>()->setPlayState(1);

  // Sign in as A without any notification: the signed-out buckets are flushed
  // to their own folder before A's are read.
  itemstest::setSignedInUser("A");
  // No notification announced the change of user, so this request itself has to notice it. State 0
  // shows that the signed-out value 1 was not carried over to A.
  auto stateA = p->decoratorItemAs<QVPostDecoratorItem>();
  EXPECT_EQ(stateA->playState(), 0);
  stateA->setPlayState(3);

  // Logout clears the account record before it posts.
  itemstest::setSignedInUser(std::nullopt);
  // By now the account record is empty, so the current user can no longer tell where A's buckets
  // belong. They still have to go to MissA, which the check for 3 further down confirms, and not
  // to MissYulvo.
  post("QVRUXIDidLogoutNotification");
  // Login of B: the folder is made; nothing of A is loaded any more.
  itemstest::setSignedInUser("B");
  // Login makes the folder at once, before any decorator has been asked for or saved.
  post("QVRUXIDidLoginNotification");
  EXPECT_TRUE(fnd::FileManager::isDirectory(userFolder("MissB")));
  auto stateB = p->decoratorItemAs<QVPostDecoratorItem>();
  EXPECT_EQ(stateB->playState(), 0);
  stateB->setPlayState(2);
  post(fnd::kApplicationWillResignActiveNotification);

  // The result is -1 when the file is missing, is no array or holds anything but one entry. A
  // user's file that had picked up an additional entry would therefore fail, not just one with a
  // wrong value.
  auto playStateIn = [](const std::string& folder) -> int64_t {
    fnd::Value entries = fnd::readPropertyListFile(userFolder(folder) + "/Post9");
    if (!entries.isArray() || entries.count() != 1) return -1;
    return entries[0]["playState"].int64Value();
  };
  // Each folder holds its own user's last value, 1, 3 and 2, all for the same post, so a mix-up
  // between any two of them would show.
  EXPECT_EQ(playStateIn("MissYulvo"), 1);
  EXPECT_EQ(playStateIn("MissA"), 3);
  EXPECT_EQ(playStateIn("MissB"), 2);

  // Back to A: A's own state comes back.
  itemstest::setSignedInUser("A");
  // A's bucket has to be read from disk again here, since B's was the one in memory until now.
  EXPECT_EQ(p->decoratorItemAs<QVPostDecoratorItem>()->playState(), 3);
}

TEST(Decorators, AnUnsafeUserIdGetsNoFolder) {
  itemstest::ItemsEnvironment env;
  // Each id would turn into a path of its own once put behind "Miss": "a/b", for example, would
  // mean a folder b inside Missa.
  for (const char* uid : {"../evil", "a/b", ".."}) {
    itemstest::setSignedInUser(std::string(uid));
    // An empty path stands for "nowhere to save", so callers must check for it before joining a
    // file name to it.
    EXPECT_EQ(QVDecoratorItemFactory::getInstance()->logPath(), "") << uid;
    auto p = makePost("p1", "1");
    auto state = p->decoratorItemAs<QVPostDecoratorItem>();
    ASSERT_TRUE(state);  // kept in memory
    state->setPlayState(3);
    // Saving is triggered on purpose while the path is empty. The state of 3 must then stay in
    // memory and not end up in a file under some other folder.
    post(fnd::kApplicationWillResignActiveNotification);
  }
  // No bucket file and no folder named after the ids was written in the app home.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(env.home())) {
    // The author id starts with '1', so Post9 is the file a save would have made. The whole home
    // is searched because a wrongly joined path could put it outside the decorator folder.
    EXPECT_NE(entry.path().filename(), "Post9") << entry.path();
    EXPECT_NE(entry.path().filename(), "evil") << entry.path();
    // rfind with position 0 tests for a prefix. The signed-out folder may exist, but no other name
    // that begins with "Miss" may.
    if (entry.path().filename().string().rfind("Miss", 0) == 0) {
      EXPECT_EQ(entry.path().filename(), "MissYulvo");
    }
  }
}

TEST(Decorators, UnreadableBucketFilesGiveEmptyBuckets) {
  itemstest::ItemsEnvironment env;
  std::string folder = userFolder("MissYulvo");
  fnd::FileManager::createDirectory(folder, true);
  // The length 15 is given because the text starts with a zero byte; built from the bare literal,
  // the view would end there and the file would be empty instead of broken.
  fnd::FileManager::writeFile(folder + "/Post9", std::string_view("\x00\x01garbage<plist", 15), true);
  auto p = makePost("p1", "1");
  auto state = p->decoratorItemAs<QVPostDecoratorItem>();
  ASSERT_TRUE(state);
  EXPECT_EQ(state->playState(), 0);
  state->setPlayState(2);
  // The unreadable file must not block later saves: it is replaced on this one, and the state 2 is
  // read back from it.
  restart();
  EXPECT_EQ(p->decoratorItemAs<QVPostDecoratorItem>()->playState(), 2);
}

}  // namespace
