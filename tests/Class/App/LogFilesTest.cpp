// The signed-in user's log files: where they lie (Documents, the caches
// folder named after the bundle, the caches path helper), what is read and
// written, and what a signed-out session or an unusable user id gets.
#include <gtest/gtest.h>

#include "Class/App/QVDataHelper.h"
#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PropertyList.h"
#include "tests/Class/Endpoints/EndpointTestSupport.h"

using namespace endpointtest;

namespace {

// Checks the paths QVDataHelper builds and the files it reads and writes through them, with the
// signed-in user id as the thing that varies. The first test signs in as 42, fixes the expected
// paths, then sends values of several kinds to disk and back. The second repeats the path, write
// and read calls for a signed-out session and for three ids that get no file. Both compare against
// paths built from AppHome and Bundle, so a change of layout in the helper shows up here.
class LogFilesTest : public EndpointFixture {
 protected:
  std::string cachesFolder() const {
    return fnd::AppHome::cachesPath() + "/" + fnd::Bundle::main().bundleIdentifier() + ".caches";
  }
};

TEST_F(LogFilesTest, SignedInFilesCarryTheUserIdInTheirNames) {
  home_.signIn("42");
  EXPECT_EQ(QVDataHelper::documentsLogFilePathWithFileName("seoul"), fnd::AppHome::documentsPath() + "/seoul42");
  // Has to come before the cachesLogFilePath call below, because asking for that path creates the
  // folder as a side effect.
  EXPECT_FALSE(fnd::FileManager::isDirectory(cachesFolder()));
  EXPECT_EQ(QVDataHelper::cachesLogFilePath("oxford"), cachesFolder() + "/oxford42");
  EXPECT_TRUE(fnd::FileManager::isDirectory(cachesFolder())) << "the folder is made by the first call";

  const std::string caches = fnd::AppHome::cachesPath();
  struct Row {
    std::string folder, file;
    bool append;
    std::string expected;  // relative to Caches; "-" for no path
  };
  // The id goes on the end of the whole path, so an empty file name with append set turns "/f"
  // into "/f42". With no folder the id is left off even when asked for: "x" stays "/x". A ".." in
  // either part gives an empty string.
  const Row rows[] = {
      {"f", "n", false, "/f/n"}, {"f", "n", true, "/f/n42"}, {"f", "", false, "/f"},  {"f", "", true, "/f42"},
      {"", "x", true, "/x"},     {"", "", false, "-"},       {"..", "x", false, "-"}, {"f", "../x", false, "-"},
  };
  for (const Row& r : rows) {
    std::string got = QVDataHelper::cachesFilePathWithFolderNameFileNameAppendUserId(r.folder, r.file, r.append);
    EXPECT_EQ(got, r.expected == "-" ? "" : caches + r.expected) << r.folder << " " << r.file << " " << r.append;
  }
  EXPECT_TRUE(fnd::FileManager::isDirectory(caches + "/f"));

  // Whole files, written atomically and read back by kind.
  fnd::Array list{fnd::Value("a"), fnd::Value(int64_t{7})};
  ASSERT_TRUE(QVDataHelper::writeDataToDocumentsLogFile(fnd::Value(list), "seoul"));
  EXPECT_EQ(QVDataHelper::arrayReadFromDocumentsLogFile("seoul"), fnd::Value(list));
  fnd::Dictionary dict;
  dict.set("tags", fnd::Value(fnd::Array{fnd::Value("x")}));
  ASSERT_TRUE(QVDataHelper::writeDataToCachesLogFile(fnd::Value(dict), "london"));
  EXPECT_EQ(QVDataHelper::dictReadFromCachesLogFile("london"), fnd::Value(dict));
  EXPECT_TRUE(QVDataHelper::arrayReadFromCachesLogFile("london").isNil()) << "a dictionary is not an array";
  // A string is stored as its bare characters, not wrapped in a property list, which is why the
  // raw read below gives exactly four bytes.
  ASSERT_TRUE(QVDataHelper::writeDataToCachesLogFile(fnd::Value("text"), "lakebled"));
  EXPECT_EQ(QVDataHelper::dataReadFromCachesLogFile("lakebled"), (fnd::Bytes{'t', 'e', 'x', 't'}));
  // What cannot write itself to a file: NO, and nothing made.
  EXPECT_FALSE(QVDataHelper::writeDataToCachesLogFile(fnd::Value(int64_t{3}), "bath"));
  EXPECT_FALSE(fnd::FileManager::fileExists(cachesFolder() + "/bath42"));
  // A file corrupted in the middle reads as nil.
  auto bytes = *fnd::writePropertyList(fnd::Value(list));
  // Half a property list can't be parsed. It is written straight to the path the helper would
  // build for "oxford" and user 42, so the reader finds it under its usual name.
  bytes.resize(bytes.size() / 2);
  ASSERT_TRUE(fnd::FileManager::writeFile(cachesFolder() + "/oxford42", bytes, true));
  EXPECT_TRUE(QVDataHelper::arrayReadFromCachesLogFile("oxford").isNil());
  EXPECT_FALSE(QVDataHelper::tempFolder().empty());
  EXPECT_TRUE(fnd::FileManager::isDirectory(QVDataHelper::tempFolder()));
}

TEST_F(LogFilesTest, SignedOutOrWithAnUnusableIdThereIsNoFile) {
  for (const char* uid : {"", "../../etc", "4 2", "u/1"}) {
    // Signing out first clears the id of the previous round; the empty string then simply stays
    // signed out.
    home_.signOut();
    if (*uid) home_.signIn(uid);
    EXPECT_EQ(QVDataHelper::documentsLogFilePathWithFileName("seoul"), "") << uid;
    EXPECT_EQ(QVDataHelper::cachesLogFilePath("oxford"), "") << uid;
    EXPECT_EQ(QVDataHelper::cachesFilePathWithFolderNameFileNameAppendUserId("f", "n", true), "") << uid;
    // Without a folder the path doesn't depend on the user, so it is still given here.
    EXPECT_EQ(QVDataHelper::cachesFilePathWithFolderNameFileNameAppendUserId("", "x", true),
              fnd::AppHome::cachesPath() + "/x")
        << uid;
    // Arrays and strings are kinds the first test writes successfully, so the refusal comes from
    // the user id.
    EXPECT_FALSE(QVDataHelper::writeDataToDocumentsLogFile(fnd::Value(fnd::Array{}), "seoul")) << uid;
    EXPECT_FALSE(QVDataHelper::writeDataToCachesLogFile(fnd::Value("x"), "oxford")) << uid;
    EXPECT_TRUE(QVDataHelper::arrayReadFromDocumentsLogFile("seoul").isNil()) << uid;
    EXPECT_FALSE(QVDataHelper::dataReadFromCachesLogFile("oxford")) << uid;
  }
  auto documents = fnd::FileManager::contentsOfDirectory(fnd::AppHome::documentsPath());
  if (documents) {
    for (const auto& name : *documents) {
      // rfind with position 0 matches only at the start of the name, so this catches "seoul" with
      // any id behind it.
      EXPECT_EQ(name.rfind("seoul", 0), std::string::npos) << name;
    }
  }
}

}  // namespace
