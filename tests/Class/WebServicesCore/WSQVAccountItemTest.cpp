/*
 * Checks the account singleton against the storage behind it: settings in the defaults file, the
 * token in the keychain file and the user's own person row in the sqlite store. The fixture's
 * home_ gives each test empty storage, and the tests then work through the account's setters and
 * getters. Where a value must have reached the disk, they read it back with python3 or sqlite3 as
 * separate processes, so a value still held in memory would not pass.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"
#include "Class/RUXI-Common/Items/QVPersonItemWrapper.h"
#include "Platform/Foundation/FileManager.h"
#include "QVCore/VyCore/Core/Database/Person.h"
#include "tests/Class/WebServicesCore/SessionTestHome.h"

namespace {

class SessionRecord : public ::testing::Test {
 protected:
  WSQVAccountItem& account() { return *WSQVAccountItem::getInstance(); }
  fnd::UserDefaults& defaults() { return fnd::UserDefaults::standard(); }

  // The defaults file as Python's plistlib reads it, one "key=value" a line.
  std::string defaultsAsPlistlibSees() {
    // Standard error is merged into the output, so if Python cannot parse the file its traceback
    // shows up in the failure message.
    std::string out;
    int status = testsupport::runCommand(
        "python3 -c \"import plistlib,sys; d=plistlib.load(open(sys.argv[1],'rb')); "
        "print('\\n'.join('%s=%s' % (k, d[k]) for k in sorted(d)))\" '" +
            home_.defaultsPath() + "' 2>&1",
        &out);
    EXPECT_EQ(status, 0) << out;
    return out;
  }

  std::string fileText(const std::string& path) {
    auto bytes = fnd::FileManager::readFile(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
  }

  testsupport::SessionTestHome home_;
};

TEST_F(SessionRecord, FreshInstallHasNoSession) {
  EXPECT_FALSE(account().isLoggedIn());
  EXPECT_FALSE(account().uid());
  EXPECT_EQ(account().postCount(), 0);
  EXPECT_EQ(account().balance(), 0);
  EXPECT_FALSE(account().myselfPersonItem());
  // No uid is stored here, so a plain comparison of two empty optionals would be equal. An absent
  // id must still not count as the user's own.
  EXPECT_FALSE(WSQVAccountItem::isMyselfPersonId(std::nullopt));
}

TEST_F(SessionRecord, TokenAloneCountsAsSignedInHere) {
  account().setAccessToken("abc");
  EXPECT_TRUE(account().isLoggedIn());
  EXPECT_FALSE(account().uid());
  EXPECT_FALSE(WSQVAccountItem::isMyselfPersonId("u1"));
  account().setUid("u1");
  EXPECT_TRUE(WSQVAccountItem::isMyselfPersonId("u1"));
  EXPECT_FALSE(WSQVAccountItem::isMyselfPersonId("u2"));
  EXPECT_FALSE(WSQVAccountItem::isMyselfPersonId(std::nullopt));
}

TEST_F(SessionRecord, ValuesAreWrittenThroughAndTheTokenOnlyToTheKeychain) {
  const std::string token = "tok-secret-7f3a9c";
  home_.signIn("10086", token);
  account().setApnToken("apn-1");
  account().setPostCount(12);
  account().setTokenRecievedDate(1.5e9);

  // The test calls no synchronize before this read, so the setters themselves must have put the
  // values on disk.
  std::string seen = defaultsAsPlistlibSees();
  EXPECT_NE(seen.find("WSUid=10086"), std::string::npos) << seen;
  EXPECT_NE(seen.find("WSPostCount=12"), std::string::npos) << seen;
  EXPECT_NE(seen.find("WSAPNToken=apn-1"), std::string::npos) << seen;
  EXPECT_EQ(seen.find(token), std::string::npos) << seen;
  EXPECT_EQ(fileText(home_.defaultsPath()).find(token), std::string::npos);
  EXPECT_TRUE(account().tokenRecievedDate());

  std::string keychainPath = net::Keychain::shared().filePath();
  struct stat st {};
  ASSERT_EQ(stat(keychainPath.c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions: 0600 lets the owner read and
  // write and gives nobody else access.
  EXPECT_EQ(st.st_mode & 0777, 0600);

  // A later process reads the same values back.
  fnd::UserDefaults::resetStandardForTesting();
  net::Keychain::shared().reload();
  EXPECT_EQ(account().accessToken(), token);
  EXPECT_EQ(account().uid(), "10086");
  EXPECT_EQ(account().postCount(), 12);
}

TEST_F(SessionRecord, TokenLeftInTheDefaultsMovesToTheKeychain) {
  defaults().setObject("old-plain-token", "WSAccessToken");
  defaults().synchronize();
  // Reading the token is what moves it, so the checks for the emptied key and the file have to
  // come after this call.
  EXPECT_EQ(account().accessToken(), "old-plain-token");
  EXPECT_TRUE(defaults().objectForKey("WSAccessToken").isNil());
  EXPECT_EQ(fileText(home_.defaultsPath()).find("old-plain-token"), std::string::npos);
  EXPECT_TRUE(account().isLoggedIn());
}

TEST_F(SessionRecord, ResetEndsTheSessionAndKeepsWhatOutlivesIt) {
  home_.signIn("u1");
  account().setApnToken("apn");
  account().setPostCount(7);
  account().setBalance(99);
  account().setLatestFeedId("f9");
  account().setEditorInfoArray(fnd::Value::array({fnd::Value::dict({{"name", "t"}, {"summaryAllowed", true}})}));
  ASSERT_TRUE(account().myselfPersonItem());
  DatabaseManager::getInstance()->commitDatabase();

  account().reset();
  EXPECT_FALSE(account().isLoggedIn());
  EXPECT_FALSE(account().uid());
  EXPECT_FALSE(account().latestFeedId());
  EXPECT_EQ(account().balance(), 0);
  // balance() also gives 0 when nothing is stored, as on a fresh install. This shows that reset
  // writes an integer 0 instead of removing the key.
  EXPECT_TRUE(defaults().objectForKey("WSBalance").isInteger());
  EXPECT_EQ(account().apnToken(), "apn");
  EXPECT_EQ(account().postCount(), 7);
  EXPECT_TRUE(account().canEditWithTag("t"));
  EXPECT_FALSE(account().myselfPersonItem());
  std::string out;
  // A separate process sees committed rows only, and the test commits nothing after reset, so
  // reset has to save the removal itself.
  testsupport::runCommand("sqlite3 '" + home_.storePath() + "' 'SELECT count(*) FROM Person'", &out);
  EXPECT_EQ(out, "0\n");
}

TEST_F(SessionRecord, OwnPersonItemIsBuiltOnceFromTheStoredRowAndRegistered) {
  home_.signIn("u42");
  {
    auto row = DatabaseManager::getInstance()->myselfPerson();
    row->setName("小明");
    row->setFollowed(true);
    row->setFollowerCount(5);
    row->setRegisterSource(256);
    // The value needs more than 32 bits; cut to 32 it would read back as 0. In the same way 256
    // above would become 0 in a single byte.
    row->setTotalPlayedCount(int64_t{1} << 35);
    DatabaseManager::getInstance()->commitDatabase();
  }
  auto item = account().myselfPersonItem();
  ASSERT_TRUE(item);
  EXPECT_EQ(item->qvId(), "u42");
  EXPECT_EQ(item->name(), "小明");
  EXPECT_TRUE(item->followed());
  EXPECT_EQ(item->followerCount(), 5);
  EXPECT_EQ(item->registerSource(), 256u);
  EXPECT_EQ(item->totalPlayedCount(), int64_t{1} << 35);
  EXPECT_EQ(account().myselfPersonItem().get(), item.get());
  auto& wrappers = QVPersonItemFactory::getInstance()->personItemWrappersDict();
  ASSERT_TRUE(wrappers.count("u42"));
  EXPECT_EQ(wrappers["u42"]->weakPersonItem().get(), item.get());

  item->setName("新名字");
  item->setFollowingCount(3);
  // This call both copies the item's fields to the store and commits them. The single output line
  // shows that the existing row was changed and no second one added.
  account().updateMyselfInfo2DB();
  std::string out;
  testsupport::runCommand("sqlite3 '" + home_.storePath() + "' 'SELECT qvId, name, followingCount FROM Person'", &out);
  EXPECT_EQ(out, "u42|新名字|3\n");
}

TEST_F(SessionRecord, EditorPermissionsReadNullSafe) {
  // An entry with a null name is skipped over, and "a" is refused because its summaryAllowed is
  // missing. "b" appears twice, and the later false does not take back the earlier true.
  account().setEditorInfoArray(fnd::Value::array({
      fnd::Value::dict({{"name", fnd::Value::null()}, {"summaryAllowed", true}}),
      fnd::Value::dict({{"name", "a"}}),
      fnd::Value::dict({{"name", "b"}, {"summaryAllowed", true}}),
      fnd::Value::dict({{"name", "b"}, {"summaryAllowed", false}}),
  }));
  EXPECT_FALSE(account().canEditWithTag("a"));
  EXPECT_TRUE(account().canEditWithTag("b"));
  EXPECT_FALSE(account().canEditWithTag("c"));
}

}  // namespace
