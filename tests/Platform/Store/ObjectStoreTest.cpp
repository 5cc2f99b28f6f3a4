/*
 * Drives the object store against a real SQLite file in a temporary directory. The fixture's
 * helpers open a context on that file, fill it with rows and read it back through the sqlite3
 * command line tool, which bypasses the context's memory. Tests therefore check two views: what a
 * context reports while changes are pending, and what the file holds after a save. Several tests
 * open the same path twice, so the second context has to get its values from disk. Later tests
 * damage the file or ask for unknown names and expect coded errors, and the last one exercises the
 * model registry without any file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "Platform/Store/ManagedObjectContext.h"
#include "Platform/Store/ManagedObjectModel.h"
#include "Platform/Store/PersistentStoreCoordinator.h"
#include "Platform/Store/StoreErrors.h"
#include "QVCore/VyCore/Core/Database/CachedPost.h"
#include "QVCore/VyCore/Core/Database/Person.h"
#include "QVCore/VyCore/Core/Database/StoreModel.h"
#include "QVCore/VyCore/Core/Database/WaitingPost.h"
#include "tests/support/TestSupport.h"

using fnd::Value;
using store::FetchRequest;
using store::ManagedObjectContext;
using store::PersistentStoreCoordinator;
using store::Predicate;

namespace {

class ObjectStore : public ::testing::Test {
 protected:
  std::string path() const { return dir_.file("RUXI.sqlite"); }

  // Each call builds a new coordinator and context over the same path, so no objects carry over
  // from an earlier context. The result is null when the store cannot be added, and the reason
  // goes to error if the caller passed one.
  std::shared_ptr<ManagedObjectContext> open(fnd::ErrorRef* error = nullptr) {
    auto coordinator = std::make_shared<PersistentStoreCoordinator>(ruxiManagedObjectModel());
    if (!coordinator->addSQLiteStore(path(), error)) return nullptr;
    return ManagedObjectContext::make(coordinator);
  }

  // The row is only inserted; it reaches the file when the caller saves. The context keeps a
  // pending row even if the returned pointer is dropped, which many tests rely on. The person is a
  // Value so that a test can pass nil.
  std::shared_ptr<WaitingPost> job(ManagedObjectContext& ctx, const char* id, Value person, double created,
                                   bool committed) {
    auto row = ctx.insertNew<WaitingPost>();
    row->setQvId(id);
    row->setPersonId(person);
    row->setCreateTime(Value::date(created));
    row->setCommitted(committed);
    return row;
  }

  // Keeps the order of the fetch, so comparing the result checks the sorting as well as the
  // membership.
  static std::vector<std::string> ids(const std::vector<std::shared_ptr<WaitingPost>>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r->qvId().string());
    return out;
  }

  // The statement travels inside double quotes in a shell command, so it may hold single quotes
  // but not double quotes, dollar signs or backticks. Error output is merged into the result, so a
  // failing command shows its message in the expectation.
  std::string sql(const std::string& statement) {
    std::string out;
    int status = testsupport::runCommand("sqlite3 '" + path() + "' \"" + statement + "\" 2>&1", &out);
    EXPECT_EQ(status, 0) << out;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }

  // GoogleTest constructs the fixture anew for each test, so each has its own directory object and
  // the row counts expected from the file are not shared between tests.
  testsupport::TempDir dir_;
};

// The store file and the journal beside it are readable by the user alone.
TEST_F(ObjectStore, StoreFilesArePrivateToTheUser) {
  {
    auto ctx = open();
    ASSERT_TRUE(ctx);
    job(*ctx, "q1", Value("p"), 10, true);
    ASSERT_TRUE(ctx->save());
  }
  std::string listing;
  // Prints one line per regular file, octal mode first, as in "600 ./RUXI.sqlite", so side files
  // left next to the store are checked too.
  ASSERT_EQ(testsupport::runCommand("cd '" + dir_.path() + "' && find . -type f -printf '%m %p\\n' | sort", &listing),
            0);
  // Without this check an empty listing would pass, because the loop below would have no lines to
  // test.
  ASSERT_NE(listing.find("RUXI.sqlite"), std::string::npos) << listing;
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) EXPECT_EQ(line.substr(0, 4), "600 ") << line;
}

TEST_F(ObjectStore, ValuesRoundTripWithTheirKinds) {
  {
    auto ctx = open();
    ASSERT_TRUE(ctx);
    auto p = ctx->insertNew<Person>();
    p->setQvId("u1");
    // Both kinds of quotes and non-ASCII text must survive the trip to the file and back
    // unchanged.
    p->setName("张三 'quoted' \"name\"");
    p->setFollowed(1);          // a number becomes the boolean kind
    p->setFollowerCount(12.9);  // a real becomes the integer kind (truncated)
    // The value 2^40 does not fit in 32 bits, so narrowing anywhere on the way would show. The
    // cast comes before the shift because shifting an int by 40 is undefined.
    p->setTotalPlayedCount(Value(static_cast<long>(1) << 40));
    p->setRegisterTime(Value::date(1.5e9));
    auto w = ctx->insertNew<WaitingPost>();
    w->setQvId("j1");
    w->setBgMusicVolume(0.3);
    w->setLatitude(31.2);
    fnd::ErrorRef error;
    ASSERT_TRUE(ctx->save(&error)) << (error ? error->description() : "");
    // A successful save leaves nothing pending and gives the inserted object a positive row id.
    EXPECT_FALSE(ctx->hasChanges());
    EXPECT_GT(p->storeId(), 0);
  }
  auto ctx = open();
  ASSERT_TRUE(ctx);
  auto people = ctx->fetch<Person>(FetchRequest("Person"));
  ASSERT_TRUE(people);
  ASSERT_EQ(people->size(), 1u);
  auto p = people->front();
  EXPECT_EQ(p->name().string(), "张三 'quoted' \"name\"");
  EXPECT_TRUE(p->followed().isBool());
  EXPECT_TRUE(p->followed().boolValue());
  EXPECT_EQ(p->followerCount().kind(), Value::Kind::Integer);
  EXPECT_EQ(p->followerCount().int64Value(), 12);
  EXPECT_EQ(p->totalPlayedCount().int64Value(), static_cast<int64_t>(1) << 40);
  EXPECT_TRUE(p->registerTime().isDate());
  EXPECT_DOUBLE_EQ(p->registerTime().dateValue(), 1.5e9);
  // Attributes that were never set come back as nil, not as an empty string or false.
  EXPECT_TRUE(p->signature().isNil());
  EXPECT_TRUE(p->blocked().isNil());
  auto jobs = ctx->fetch<WaitingPost>(FetchRequest("WaitingPost"));
  ASSERT_EQ(jobs->size(), 1u);
  // Compared as float, so the check also holds if the volume is kept in single precision; the
  // latitude must match as a double.
  EXPECT_FLOAT_EQ(static_cast<float>(jobs->front()->bgMusicVolume().doubleValue()), 0.3f);
  EXPECT_DOUBLE_EQ(jobs->front()->latitude().doubleValue(), 31.2);
}

TEST_F(ObjectStore, EqualityPredicatesAndSortsOverStoredAndUnsavedRows) {
  auto ctx = open();
  ASSERT_TRUE(ctx);
  job(*ctx, "a", "u1", 300, false);
  job(*ctx, "b", "u2", 100, false);
  job(*ctx, "c", "u1", 100, true);
  job(*ctx, "d", Value(), 200, false);
  ASSERT_TRUE(ctx->save());
  job(*ctx, "e", "u1", 200, false);  // unsaved, still fetched

  struct Case {
    Predicate predicate;
    std::vector<store::SortDescriptor> sorts;
    std::vector<std::string> expected;
  };
  // The u1 rows have the times c=100, e=200 and a=300, so the unsaved e must land between two
  // stored rows rather than at the end. In the last case b and c tie at 100 and d and e tie at
  // 200; the second key, qvId descending, puts c before b and e before d.
  const Case cases[] = {
      {Predicate::equal("personId", "u1"), {{"createTime", true}}, {"c", "e", "a"}},
      {Predicate::equal("personId", "u1"), {{"createTime", false}}, {"a", "e", "c"}},
      {Predicate::equal("personId", "u1").andEqual("committed", true), {}, {"c"}},
      {Predicate::equal("personId", Value()), {}, {"d"}},       // nil matches an unset value
      {Predicate::equal("personId", "u1' OR '1'='1"), {}, {}},  // bound, never spliced into SQL
      {Predicate(), {{"createTime", true}, {"qvId", false}}, {"c", "b", "e", "d", "a"}},
  };
  for (const auto& c : cases) {
    FetchRequest request("WaitingPost");
    request.predicate = c.predicate;
    request.sortDescriptors = c.sorts;
    auto rows = ctx->fetch<WaitingPost>(request);
    ASSERT_TRUE(rows);
    EXPECT_EQ(ids(*rows), c.expected);
  }
}

TEST_F(ObjectStore, FetchSeesChangesAndDeletionsAndKeepsOneObjectPerRow) {
  auto ctx = open();
  ASSERT_TRUE(ctx);
  job(*ctx, "a", "u1", 1, false);
  job(*ctx, "b", "u1", 2, false);
  ASSERT_TRUE(ctx->save());
  FetchRequest mine("WaitingPost");
  mine.predicate = Predicate::equal("personId", "u1");
  auto first = ctx->fetch<WaitingPost>(mine);
  auto again = ctx->fetch<WaitingPost>(mine);
  ASSERT_EQ(first->size(), 2u);
  // Both fetches return the same object for a row, so an edit made through one result is seen
  // through the other.
  EXPECT_EQ((*first)[0].get(), (*again)[0].get());

  (*first)[0]->setPersonId("u2");  // no longer matches by its current value
  // Neither the edit nor the deletion is saved yet, and the file still has both rows under u1. The
  // fetches below must therefore go by the objects' current state, not by the stored columns
  // alone.
  ctx->deleteObject((*first)[1]);
  EXPECT_TRUE(ctx->hasChanges());
  EXPECT_TRUE(ctx->fetch<WaitingPost>(mine)->empty());
  FetchRequest theirs("WaitingPost");
  theirs.predicate = Predicate::equal("personId", "u2");
  // Expecting "a" here relies on the unsorted fetch above having returned the rows in insertion
  // order.
  EXPECT_EQ(ids(*ctx->fetch<WaitingPost>(theirs)), std::vector<std::string>{"a"});

  ASSERT_TRUE(ctx->save());
  EXPECT_EQ(sql("SELECT qvId || ':' || personId FROM WaitingPost"), "a:u2");
}

TEST_F(ObjectStore, RollbackDropsInsertsRestoresChangesAndDeletions) {
  auto ctx = open();
  ASSERT_TRUE(ctx);
  auto kept = job(*ctx, "kept", "u1", 1, false);
  auto gone = job(*ctx, "gone", "u1", 2, false);
  ASSERT_TRUE(ctx->save());
  // Sets up one pending change of each sort, an update, a deletion and an insertion, for a single
  // rollback to undo.
  kept->setCaption("changed");
  ctx->deleteObject(gone);
  auto fresh = job(*ctx, "fresh", "u1", 3, false);
  ctx->rollback();
  EXPECT_FALSE(ctx->hasChanges());
  EXPECT_TRUE(kept->caption().isNil());
  EXPECT_FALSE(gone->isDeleted());
  // The test still holds the pointer, so the object outlives the rollback, but it is detached from
  // the context.
  EXPECT_FALSE(fresh->isInserted());
  EXPECT_FALSE(fresh->managedObjectContext());
  EXPECT_EQ(ids(*ctx->fetch<WaitingPost>(FetchRequest("WaitingPost"))), (std::vector<std::string>{"kept", "gone"}));
}

TEST_F(ObjectStore, SaveOfAWrongKindFailsWithACodeAndWritesNothing) {
  auto ctx = open();
  ASSERT_TRUE(ctx);
  job(*ctx, "ok", "u1", 1, false);
  auto bad = job(*ctx, "bad", "u1", 2, false);
  // The setter takes the value without complaint; the mismatch is found at save time.
  bad->setCaption(Value(42));  // a number in a string attribute
  fnd::ErrorRef error;
  EXPECT_FALSE(ctx->save(&error));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), store::kManagedObjectValidationError);
  EXPECT_EQ(error->userInfo()[store::kValidationKeyErrorKey].string(), "caption");
  // A failed save keeps the pending changes, the valid row included, so the caller can correct
  // them or roll back.
  EXPECT_TRUE(ctx->hasChanges());
  EXPECT_EQ(sql("SELECT count(*) FROM WaitingPost"), "0");
  ctx->rollback();
  // With the bad row rolled back nothing is pending, and saving then succeeds without writing a
  // row.
  EXPECT_TRUE(ctx->save());
  EXPECT_EQ(sql("SELECT count(*) FROM WaitingPost"), "0");
}

TEST_F(ObjectStore, FaultsLoadTheirValuesOnFirstRead) {
  {
    auto ctx = open();
    job(*ctx, "a", "u1", 1, true);
    ASSERT_TRUE(ctx->save());
  }
  // A new context is needed, since the one that inserted the row already holds its values.
  auto ctx = open();
  FetchRequest request("WaitingPost");
  request.includesPropertyValues = false;
  auto rows = ctx->fetch<WaitingPost>(request);
  ASSERT_EQ(rows->size(), 1u);
  EXPECT_TRUE(rows->front()->isFault());
  // Reading any attribute fills the object, so the fault check above has to come before this line.
  EXPECT_EQ(rows->front()->qvId().string(), "a");
  EXPECT_FALSE(rows->front()->isFault());
  ctx->deleteObject(rows->front());
  ASSERT_TRUE(ctx->save());
  EXPECT_EQ(sql("SELECT count(*) FROM WaitingPost"), "0");
}

TEST_F(ObjectStore, OpeningAddsTablesAndColumnsTheFileLacks) {
  // Builds a file before the store first opens it, with one table that has only some of its
  // columns and one existing row. Opening must add what is missing and keep that row.
  sql("CREATE TABLE CachedPost (Z_PK INTEGER PRIMARY KEY AUTOINCREMENT, qvId TEXT, personId TEXT);"
      "INSERT INTO CachedPost (qvId, personId) VALUES ('p1', 'u1');");
  auto ctx = open();
  ASSERT_TRUE(ctx);
  auto rows = ctx->fetch<CachedPost>(FetchRequest("CachedPost"));
  ASSERT_EQ(rows->size(), 1u);
  EXPECT_EQ(rows->front()->qvId().string(), "p1");
  // The added column reads as nil for a row that existed before it.
  EXPECT_TRUE(rows->front()->postInfoString().isNil());
  rows->front()->setPostInfoString("{}");
  ASSERT_TRUE(ctx->save());
  EXPECT_EQ(sql("SELECT postInfoString FROM CachedPost WHERE qvId = 'p1'"), "{}");
  EXPECT_EQ(sql("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN "
                "('Person', 'WaitingPost', 'CachedPost')"),
            "3");
}

TEST_F(ObjectStore, SqliteCliReadsTheStoreScopedByUser) {
  auto ctx = open();
  // Even numbers go to u1 and odd ones to u2, so 0, 2 and 4 give three rows and 1 and 3 give two.
  // The temporary string behind c_str() lives until the end of the full expression, which covers
  // the call.
  for (int i = 0; i < 5; ++i) job(*ctx, ("j" + std::to_string(i)).c_str(), i % 2 ? "u2" : "u1", i, false);
  ASSERT_TRUE(ctx->save());
  EXPECT_EQ(sql("PRAGMA integrity_check"), "ok");
  EXPECT_EQ(sql("SELECT personId || '=' || count(*) FROM WaitingPost GROUP BY personId ORDER BY personId"),
            "u1=3\nu2=2");
}

TEST_F(ObjectStore, DamagedOrUnreachableFilesGiveCodedErrors) {
  {
    auto ctx = open();
    // The captions alone come to 200 × 300 = 60,000 bytes, so the file spans many pages and can be
    // cut in the middle.
    for (int i = 0; i < 200; ++i) job(*ctx, "row", "u1", i, false)->setCaption(std::string(300, 'x'));
    ASSERT_TRUE(ctx->save());
  }
  auto size = std::filesystem::file_size(path());
  // Above 8192 bytes, a third is still more than 2,700, so truncation leaves SQLite's 100-byte
  // header whole and the damage has to be found beyond it.
  ASSERT_GT(size, 8192u);

  struct Case {
    const char* name;
    std::function<void()> damage;
    int64_t code;
  };
  const Case cases[] = {
      {"truncated", [&] { std::filesystem::resize_file(path(), size / 3); }, store::kFileReadCorruptFileError},
      {"not a database", [&] { std::ofstream(path(), std::ios::trunc) << std::string(4096, 'G'); },
       store::kFileReadCorruptFileError},
  };
  for (const auto& c : cases) {
    // Each case starts from the good file: it is copied aside here and put back at the end of the
    // loop body.
    std::filesystem::copy_file(path(), path() + ".orig", std::filesystem::copy_options::overwrite_existing);
    c.damage();
    fnd::ErrorRef error;
    EXPECT_FALSE(open(&error)) << c.name;
    ASSERT_TRUE(error) << c.name;
    EXPECT_EQ(error->domain(), store::kStoreErrorDomain);
    EXPECT_EQ(error->code(), c.code) << c.name;
    std::filesystem::copy_file(path() + ".orig", path(), std::filesystem::copy_options::overwrite_existing);
  }

  auto coordinator = std::make_shared<PersistentStoreCoordinator>(ruxiManagedObjectModel());
  fnd::ErrorRef error;
  // SQLite can create a missing file but not a missing directory, so this fails as an open error,
  // not as corruption. The coordinator is left without a store and is reused that way below.
  EXPECT_FALSE(coordinator->addSQLiteStore(dir_.file("missing/RUXI.sqlite"), &error));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), store::kPersistentStoreOpenError);

  // Without a store every call fails with a code, and nothing crashes.
  auto ctx = ManagedObjectContext::make(coordinator);
  EXPECT_FALSE(ctx->executeFetchRequest(FetchRequest("Person"), &error));
  // The error still held the open failure from above, so this also shows that the failing fetch
  // replaced it.
  EXPECT_EQ(error->code(), store::kCoreDataError);
  ctx->insertNew<Person>();
  EXPECT_FALSE(ctx->save(&error));
  EXPECT_EQ(error->code(), store::kCoreDataError);
}

TEST_F(ObjectStore, FileDamagedWhileOpenFailsTheNextFetch) {
  auto ctx = open();
  for (int i = 0; i < 50; ++i) job(*ctx, "row", "u1", i, false)->setCaption(std::string(300, 'x'));
  ASSERT_TRUE(ctx->save());
  {
    // Opening for both input and output overwrites bytes in place; output alone would truncate the
    // file first.
    std::fstream f(path(), std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(0);
    // These 100 bytes cover the whole SQLite file header, while the context still has the store
    // open.
    f << std::string(100, 'Z');
  }
  fnd::ErrorRef error;
  // The context has already saved these rows, yet the fetch must still report the damage instead
  // of answering from memory.
  EXPECT_FALSE(ctx->executeFetchRequest(FetchRequest("WaitingPost"), &error));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->domain(), store::kStoreErrorDomain);
  EXPECT_TRUE(error->code() == store::kFileReadCorruptFileError || error->code() == store::kSQLiteError);
}

TEST_F(ObjectStore, UnknownNamesAreRefused) {
  auto ctx = open();
  fnd::ErrorRef error;
  EXPECT_FALSE(ctx->insertNewObject("Nothing"));
  EXPECT_FALSE(ctx->executeFetchRequest(FetchRequest("Nothing"), &error));
  FetchRequest badKey("Person");
  // SQL parameters can stand for values but not for column names, so an unknown key has to be
  // refused before it becomes part of a statement.
  badKey.predicate = Predicate::equal("qvId; DROP TABLE Person", "x");
  EXPECT_FALSE(ctx->executeFetchRequest(badKey, &error));
  EXPECT_EQ(error->code(), store::kCoreDataError);
  auto row = ctx->insertNew<Person>();
  EXPECT_FALSE(row->setValue("nothing", "x"));
  EXPECT_TRUE(row->value("nothing").isNil());
}

// The store knows no entity of its own: a model is what its program registered,
// built once when first named, and a later registration replaces it.
TEST(ManagedObjectModelRegistry, ModelsAreTheRegisteredOnes) {
  EXPECT_FALSE(store::ManagedObjectModel::named("Unregistered"));
  int built = 0;
  auto note = std::make_shared<const store::EntityDescription>(
      "Note", std::vector<store::AttributeDescription>{{"text", store::AttributeType::String}});
  // The builder captures locals by reference, so it must not run after the test returns; the
  // second registration below replaces it before then.
  store::ManagedObjectModel::registerModel("Notes", [&] {
    ++built;
    return store::ManagedObjectModel::EntityList{note};
  });
  auto model = store::ManagedObjectModel::named("Notes");
  ASSERT_TRUE(model);
  // The second lookup returns the same model object, and the counter shows that the builder did
  // not run again.
  EXPECT_EQ(model, store::ManagedObjectModel::named("Notes"));
  EXPECT_EQ(built, 1);
  EXPECT_EQ(model->entity("Note"), note);
  EXPECT_FALSE(model->entity("Person"));

  store::ManagedObjectModel::registerModel("Notes", [] { return store::ManagedObjectModel::EntityList{}; });
  ASSERT_TRUE(store::ManagedObjectModel::named("Notes"));
  EXPECT_TRUE(store::ManagedObjectModel::named("Notes")->entities().empty());
  EXPECT_EQ(built, 1);

  std::vector<std::string> names;
  for (const auto& e : ruxiManagedObjectModel()->entities()) names.push_back(e->name());
  // The order of the entities is part of the expectation, not just their names.
  EXPECT_EQ(names, (std::vector<std::string>{"Person", "WaitingPost", "CachedPost"}));
  EXPECT_EQ(store::ManagedObjectModel::named("RUXI"), ruxiManagedObjectModel());
}

}  // namespace
