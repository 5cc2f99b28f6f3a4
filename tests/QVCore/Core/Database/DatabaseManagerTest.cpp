/*
 * Exercises the database singleton against a real SQLite file in a temporary app home: waiting
 * jobs and drafts, posts kept offline, the signed-in user's own row, and what happens when a save,
 * a fetch or the opening of the store fails. The fixture builds rows through the manager, and a
 * separate sqlite3 process then reads the file, so those checks see only what was committed. A
 * user has to be signed in before a job is made, since a new job takes its owner from the session,
 * and rows from the fixture helpers reach the file only after commitDatabase.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include <unistd.h>

#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/ResetHooks.h"
#include "QVCore/VyCore/Core/Database/CachedPost.h"
#include "Platform/Store/ManagedObjectContext.h"
#include "Platform/Store/SqliteDatabase.h"
#include "Platform/Store/StoreErrors.h"
#include "QVCore/VyCore/Core/Database/Person.h"
#include "QVCore/VyCore/Core/Database/WaitingPost.h"
#include "tests/Class/WebServicesCore/SessionTestHome.h"
#include "tests/support/TempAppHome.h"
#include "tests/support/TestSupport.h"

namespace {

// Keeps the order of the rows, so a single comparison checks both which rows were returned and how
// they were sorted.
std::vector<std::string> ids(const std::vector<std::shared_ptr<WaitingPost>>& rows) {
  std::vector<std::string> out;
  for (const auto& r : rows) out.push_back(r->qvId().string());
  return out;
}

class Database : public ::testing::Test {
 protected:
  DatabaseManager& db() { return *DatabaseManager::getInstance(); }

  // waitingPostWithId finds the row or inserts one for the signed-in user, so sign in first;
  // calling this twice with one id changes the same row. Nothing is saved here. Without a sound
  // path an uncommitted job stays out of waitingPostDrafts but is still listed by waitingPosts.
  std::shared_ptr<WaitingPost> job(const std::string& id, double created, bool committed, bool withSound) {
    auto row = db().waitingPostWithId(id);
    row->setCreateTime(fnd::Value::date(created));
    row->setCommitted(committed);
    if (withSound) row->setAudioFilterItemPath("/jobs/" + id + "/sound.flt");
    return row;
  }

  // Inserts straight into the context instead of using cachedPostWithPostItem, so a test can pick
  // the owner and the cached time, even for a user who is not signed in. The row stays pending
  // until commitDatabase.
  std::shared_ptr<CachedPost> offline(const std::string& postId, const std::string& personId, double cached) {
    auto row = db().managedObjectContext()->insertNew<CachedPost>();
    row->setQvId(postId);
    row->setPersonId(personId);
    row->setCachedTime(fnd::Value::date(cached));
    return row;
  }

  // Runs one statement on the store file from outside the process and returns the output without
  // trailing newlines. The statement sits inside double quotes in the shell command, so it may
  // hold single quotes but no double quotes, dollar signs or backticks.
  std::string sql(const std::string& statement) {
    std::string out;
    // Standard error is merged into the output, so an sqlite3 failure shows up as the actual value
    // in the failed comparison.
    testsupport::runCommand("sqlite3 '" + home_.storePath() + "' \"" + statement + "\" 2>&1", &out);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }

  testsupport::SessionTestHome home_;
};

TEST_F(Database, MyselfPersonIsInsertedOnceForTheSignedInUser) {
  home_.signIn("u1");
  auto first = db().myselfPerson();
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->isInserted());
  EXPECT_EQ(first->qvId().string(), "u1");
  // The second call comes before any save, so the lookup has to find the pending row as well;
  // otherwise the commit would write two rows for u1.
  EXPECT_EQ(db().myselfPerson().get(), first.get());
  db().commitDatabase();
  EXPECT_EQ(sql("SELECT qvId FROM Person"), "u1");
}

// Two users share one store file, and each list has to show the current user's rows only. The
// creation times are deliberately out of step with the order of insertion, so the sorting is
// visible.
TEST_F(Database, JobsAndDraftsAreScopedToTheSignedInUser) {
  home_.signIn("u1");
  job("a", 300, false, true);
  job("b", 100, true, true);
  job("c", 200, false, false);  // a draft without a sound choice is not listed
  job("d", 400, false, true);
  db().commitDatabase();
  home_.signOut();
  home_.signIn("u2");
  job("e", 50, false, true);
  job("f", 60, true, false);
  db().commitDatabase();

  // The job f has no sound path and is still listed, because it is committed; the sound choice
  // matters for drafts alone.
  EXPECT_EQ(ids(db().waitingPosts()), (std::vector<std::string>{"e", "f"}));
  EXPECT_EQ(ids(db().committingWaitingPosts()), std::vector<std::string>{"f"});
  EXPECT_EQ(ids(db().waitingPostDrafts()), std::vector<std::string>{"e"});

  home_.signOut();
  home_.signIn("u1");
  // Oldest first by creation time: b at 100, c at 200, a at 300, d at 400.
  EXPECT_EQ(ids(db().waitingPosts()), (std::vector<std::string>{"b", "c", "a", "d"}));
  EXPECT_EQ(ids(db().committingWaitingPosts()), std::vector<std::string>{"b"});
  // Drafts run the other way, newest first: d at 400 before a at 300. The job b is left out as
  // committed and c for its missing sound path.
  EXPECT_EQ(ids(db().waitingPostDrafts()), (std::vector<std::string>{"d", "a"}));
  // Counts the rows of both users in the file, which shows that the lists filter rows and that
  // changing the user deletes none.
  EXPECT_EQ(sql("SELECT personId || '=' || count(*) FROM WaitingPost GROUP BY personId ORDER BY personId"),
            "u1=4\nu2=2");
  EXPECT_EQ(sql("PRAGMA integrity_check"), "ok");
}

TEST_F(Database, WaitingPostWithIdFindsAnyUsersJobAndInsertsForTheSignedInUser) {
  home_.signIn("u1");
  auto made = db().waitingPostWithId("job-1");
  EXPECT_TRUE(made->isInserted());
  EXPECT_EQ(made->personId().string(), "u1");
  EXPECT_EQ(ids(db().waitingPosts()), std::vector<std::string>{"job-1"});
  db().commitDatabase();
  home_.signOut();
  home_.signIn("u2");
  // The lookup by id ignores the owner. Comparing pointers shows that u2 gets the very object made
  // for u1, not a second row with the same id.
  EXPECT_EQ(db().waitingPostWithId("job-1").get(), made.get());
}

TEST_F(Database, OfflineRowsNewestFirstAndKeptByCleanAll) {
  home_.signIn("u1");
  offline("p1", "u1", 10);
  offline("p2", "u1", 30);
  // This row belongs to u2, so u1's list below has two entries although three rows are stored.
  offline("p3", "u2", 20);
  db().myselfPerson();
  job("j", 1, false, true);
  db().commitDatabase();
  auto rows = db().cachedPosts();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]->qvId().string(), "p2");
  EXPECT_EQ(rows[1]->qvId().string(), "p1");

  // Persons and waiting posts are deleted while offline rows stay, including the one of u2. The
  // commit that follows is needed for the outside count to see the deletions.
  db().cleanAllDatabase();
  db().commitDatabase();
  EXPECT_EQ(sql("SELECT (SELECT count(*) FROM Person) || ',' || (SELECT count(*) FROM WaitingPost) || ',' || "
                "(SELECT count(*) FROM CachedPost)"),
            "0,0,3");
}

TEST_F(Database, KeepingAPostOfflineFillsAndSavesItsRowOnce) {
  home_.signIn("u1");
  auto post = QVRawItem::createWithDict<QVPostItem>(fnd::Value::dict({
      {"id", "p77"},
      {"caption", "雨天"},
      {"title", "夜曲"},
      {"xiamiSongId", "1234"},
      {"imageSmall", "http://img/s.jpg"},
      {"imageLarge", "http://img/l.jpg"},
      {"audio", fnd::Value::dict({{"url", "http://media/a.mp3"}, {"length", 42}})},
      {"author", fnd::Value::dict({{"id", "a9"}, {"name", "作者"}})},
  }));
  auto row = db().cachedPostWithPostItem(post);
  ASSERT_TRUE(row);
  // No commitDatabase was called, so an unchanged row here means that cachedPostWithPostItem saved
  // it itself.
  EXPECT_FALSE(row->hasChanges());  // saved
  EXPECT_EQ(row->audioLength().int64Value(), 42);
  EXPECT_EQ(row->downloadState().int64Value(), 0);
  EXPECT_TRUE(row->postInfoString().isString());
  // A null result tells the caller that this user already keeps the post; it is not the existing
  // row. The check for an existing row is per user, as the u2 part below shows.
  EXPECT_FALSE(db().cachedPostWithPostItem(post));
  EXPECT_EQ(sql("SELECT qvId, personId, audioUrl, imageUrlS, authorId, authorName, title, xiamiSongId, "
                "playStatus, totalSize FROM CachedPost"),
            "p77|u1|http://media/a.mp3|http://img/s.jpg|a9|作者|夜曲|1234|0|0");
  // Another user keeps the same post in a row of their own.
  home_.signOut();
  home_.signIn("u2");
  EXPECT_TRUE(db().cachedPostWithPostItem(post));
  EXPECT_EQ(sql("SELECT count(*) FROM CachedPost WHERE qvId = 'p77'"), "2");
}

TEST_F(Database, FailedSaveIsLoggedAndRolledBackAndLaterWorkIsSaved) {
  home_.signIn("u1");
  // The wrong type is accepted by the setter and is only rejected when the context is saved.
  job("bad", 1, false, true)->setCaption(fnd::Value(12));  // no number fits a text attribute
  testing::internal::CaptureStderr();
  db().commitDatabase();
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("Unresolved error"), std::string::npos) << log;
  // The rollback has to drop the bad row. If it stayed pending, it would make the next commit fail
  // too and the good row would never reach the file.
  EXPECT_FALSE(db().managedObjectContext()->hasChanges());
  job("good", 2, false, true);
  db().commitDatabase();
  EXPECT_EQ(sql("SELECT group_concat(qvId) FROM WaitingPost"), "good");
}

TEST_F(Database, FailedFetchGivesEmptyListsAndRowsOutsideTheStore) {
  home_.signIn("u1");
  // Forty rows with captions of 400 characters come to about 16,000 bytes, so the data does not
  // fit in a single small database page.
  for (int i = 0; i < 40; ++i) job("j" + std::to_string(i), i, false, true)->setCaption(std::string(400, 'c'));
  db().commitDatabase();
  {
    // Opening for both reading and writing keeps the file's length and its remaining bytes. The
    // inner scope closes the stream, so the damage is flushed before the next fetch.
    std::fstream f(home_.storePath(), std::ios::in | std::ios::out | std::ios::binary);
    f << std::string(100, '#');  // the header is gone
  }
  testing::internal::CaptureStderr();
  EXPECT_TRUE(db().waitingPosts().empty());
  EXPECT_TRUE(db().waitingPostDrafts().empty());
  // The row j1 was saved above but can't be fetched any more. Instead of null the caller gets a
  // detached object with the id and owner filled in, so it can be used without a check.
  auto row = db().waitingPostWithId("j1");
  auto me = db().myselfPerson();
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("Unresolved error"), std::string::npos);
  ASSERT_TRUE(row);
  EXPECT_FALSE(row->isInserted());
  EXPECT_FALSE(row->managedObjectContext());
  EXPECT_EQ(row->qvId().string(), "j1");
  EXPECT_EQ(row->personId().string(), "u1");
  EXPECT_FALSE(me->managedObjectContext());
  EXPECT_EQ(me->qvId().string(), "u1");
  EXPECT_FALSE(db().managedObjectContext()->hasChanges());
}

TEST_F(Database, DamagedStoreFileIsMovedAsideAtLaunchAndDraftsStay) {
  home_.signIn("u1");
  for (int i = 0; i < 40; ++i) job("j" + std::to_string(i), i, false, true)->setCaption(std::string(400, 'c'));
  db().commitDatabase();
  std::string drafts = fnd::AppHome::documentsPath() + "/draft-folder";
  ASSERT_TRUE(fnd::FileManager::createDirectory(drafts, true));
  ASSERT_TRUE(fnd::FileManager::writeFile(drafts + "/voice.caf", std::string_view("RIFF"), false));
  auto size = std::filesystem::file_size(home_.storePath());
  // Cuts the file in half while keeping its header, a different kind of damage from the
  // overwritten header in the fetch test.
  std::filesystem::resize_file(home_.storePath(), size / 2);

  testing::internal::CaptureStderr();
  // The damage is noticed when the store is opened again. The log reports it, the file is renamed
  // and an empty store takes its place, so the lines below can save a new job at once.
  home_.relaunchStore();
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("Unresolved error"), std::string::npos);
  EXPECT_TRUE(db().waitingPosts().empty());
  job("new", 1, false, true);
  db().commitDatabase();
  EXPECT_EQ(ids(db().waitingPosts()), std::vector<std::string>{"new"});
  EXPECT_EQ(sql("PRAGMA integrity_check"), "ok");
  // Only the database file is moved; other files in the documents folder, such as recorded drafts,
  // stay where they were.
  EXPECT_TRUE(fnd::FileManager::fileExists(drafts + "/voice.caf"));
  auto names = fnd::FileManager::contentsOfDirectory(fnd::AppHome::documentsPath());
  ASSERT_TRUE(names);
  int aside = 0;
  // rfind with position 0 matches only at the start of the name, and the resulting true counts as
  // 1.
  for (const auto& n : *names) aside += n.rfind("RUXI.sqlite.unreadable-", 0) == 0;
  EXPECT_EQ(aside, 1);
}

// Only damage moves the store aside. A file locked by another connection or
// closed by its mode keeps the user's drafts where they are and the failure is
// reported; every damaged copy moved aside is kept, also two in one second.
TEST_F(Database, OnlyADamagedStoreIsMovedAsideAndEveryMovedCopyIsKept) {
  // Puts the clock under the test's control, which the two damaged rounds at the end rely on to
  // fall within one second.
  testsupport::VirtualTime time;
  home_.signIn("u1");
  for (int i = 0; i < 3; ++i) job("j" + std::to_string(i), i, false, true);
  db().commitDatabase();
  const std::vector<std::string> drafts = {"j0", "j1", "j2"};
  auto asideCopies = [] {
    std::vector<std::string> out;
    // value_or returns the list by value, so it lives as long as the loop; a folder that can't be
    // read counts as having no copies.
    for (const auto& n :
         fnd::FileManager::contentsOfDirectory(fnd::AppHome::documentsPath()).value_or(std::vector<std::string>{})) {
      if (n.rfind("RUXI.sqlite.unreadable-", 0) == 0) out.push_back(n);
    }
    return out;
  };
  // Returns what the relaunch wrote to standard error. Callers that expect success ignore the
  // result.
  auto relaunch = [&] {
    testing::internal::CaptureStderr();
    home_.relaunchStore();
    return testing::internal::GetCapturedStderr();
  };

  struct Case {
    const char* name;
    std::function<void()> block;
    std::function<void()> unblock;
  };
  // Declared before the cases because their lambdas hold a reference to it, and it has to keep its
  // lock open across the relaunch.
  store::SqliteDatabase other;
  const Case cases[] = {
      {"locked by another connection",
       [&] {
         ASSERT_EQ(other.open(home_.storePath()), 0);
         ASSERT_EQ(other.exec("BEGIN EXCLUSIVE"), 0);
       },
       [&] {
         other.exec("ROLLBACK");
         other.close();
       }},
      {"closed by its mode", [&] { std::filesystem::permissions(home_.storePath(), std::filesystem::perms::none); },
       [&] {
         std::filesystem::permissions(home_.storePath(),
                                      std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
       }},
  };
  for (const auto& c : cases) {
    if (std::string(c.name) == "closed by its mode" && geteuid() == 0) continue;  // root reads any mode
    c.block();
    std::string log = relaunch();
    EXPECT_NE(log.find("Unresolved error"), std::string::npos) << c.name;
    auto error = AppDelegate::sharedAppDelegate()->persistentStoreError();
    ASSERT_TRUE(error) << c.name;
    // The error code separates the two situations: a corrupt-file code would lead to moving the
    // file aside, while these failures must leave it in place.
    EXPECT_NE(error->code(), store::kFileReadCorruptFileError) << c.name;
    EXPECT_TRUE(db().waitingPosts().empty()) << c.name;
    EXPECT_TRUE(asideCopies().empty()) << c.name;
    c.unblock();
    relaunch();
    EXPECT_FALSE(AppDelegate::sharedAppDelegate()->persistentStoreError()) << c.name;
    // The earlier drafts come back in creation order, which shows that the blocked launch neither
    // replaced nor emptied the file.
    EXPECT_EQ(ids(db().waitingPosts()), drafts) << c.name;
  }

  // Two damaged files within one second: both copies stay.
  for (int round = 1; round <= 2; ++round) {
    // Lets go of the context and the open store before the file is overwritten, so that the
    // relaunch opens the new bytes.
    db().setManagedObjectContext(nullptr);
    AppDelegate::sharedAppDelegate()->resetObjectStoreForTesting();
    ASSERT_TRUE(
        fnd::FileManager::writeFile(home_.storePath(), "this is no database, round " + std::to_string(round), false));
    relaunch();
    EXPECT_FALSE(AppDelegate::sharedAppDelegate()->persistentStoreError());
    EXPECT_EQ(asideCopies().size(), static_cast<size_t>(round));
  }
  // Compares contents and not just names. If the second move had overwritten the first copy, one
  // of the two round texts would be gone.
  std::set<std::string> contents;
  for (const auto& n : asideCopies()) {
    auto bytes = fnd::FileManager::readFile(fnd::AppHome::documentsPath() + "/" + n);
    ASSERT_TRUE(bytes);
    contents.insert(std::string(bytes->begin(), bytes->end()));
  }
  EXPECT_EQ(contents, (std::set<std::string>{"this is no database, round 1", "this is no database, round 2"}));
}

// With no context the reads return empty lists and myselfPerson still returns a detached row with
// the user's id. The last three calls have no result to compare; they only have to return without
// crashing.
TEST_F(Database, NoContextMeansEmptyListsAndDetachedRows) {
  db().setManagedObjectContext(nullptr);
  home_.signIn("u1");
  EXPECT_TRUE(db().waitingPosts().empty());
  EXPECT_TRUE(db().cachedPosts().empty());
  EXPECT_EQ(db().myselfPerson()->qvId().string(), "u1");
  db().commitDatabase();
  db().rollbackDatabase();
  db().deleteAllObjects("Person");
}

// Between two tests the first home is removed and the reset hooks run, as the
// test main does. The manager once kept the first store's context: the second
// test's offline rows then failed to save ("attempt to write a readonly
// database", the file being gone) and its reads saw the first test's rows.
TEST(DatabaseManagerHomes, ASecondHomeGetsItsOwnStore) {
  auto db = DatabaseManager::getInstance();
  // Goes through cachedPostWithPostItem because it saves by itself, so a failed save is noticed
  // here and no separate commit is needed.
  auto offlineRow = [&](const std::string& postId) {
    auto post = std::make_shared<QVPostItem>();
    post->setQvId(postId);
    ASSERT_TRUE(db->cachedPostWithPostItem(post));
  };
  auto storeRows = [](const std::string& file) {
    std::string out;
    testsupport::runCommand("sqlite3 '" + file + "' 'SELECT qvId FROM CachedPost' 2>&1", &out);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  };
  std::string firstHome;
  {
    testsupport::TempAppHome home;
    firstHome = home.path();
    WSQVAccountItem::getInstance()->setUid(std::string("u1"));
    offlineRow("p1");
    EXPECT_EQ(storeRows(fnd::AppHome::documentsPath() + "/RUXI.sqlite"), "p1");
  }
  fnd::runResetHooks();
  testsupport::TempAppHome home;
  // Guards the test itself: with the same path twice, a context left from the first home could go
  // unnoticed.
  ASSERT_NE(home.path(), firstHome);
  // Uses the same user id as in the first home on purpose. With another id the filter by owner
  // would hide stale rows, and the empty list below would prove nothing.
  WSQVAccountItem::getInstance()->setUid(std::string("u1"));
  EXPECT_TRUE(db->cachedPosts().empty()) << "the first home's rows are gone with it";
  offlineRow("p2");
  EXPECT_EQ(storeRows(fnd::AppHome::documentsPath() + "/RUXI.sqlite"), "p2");
  ASSERT_EQ(db->cachedPosts().size(), 1u);
  EXPECT_EQ(db->cachedPosts().front()->qvId().string(), "p2");
}

}  // namespace
