/*
 * Drives the file layer against the real file system, in temporary folders, and checks both the
 * results and the POSIX codes left in the error reference. One reference is often passed to
 * several calls in a row, so what it holds belongs to the latest call that was given it. The later
 * tests turn to the app home, whose root is process-wide state: a test that changes it through
 * setRoot or the environment puts the old values back, or the tests after it would work in the
 * wrong folder.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <set>

#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/FileManager.h"
#include "tests/support/TempAppHome.h"
#include "tests/support/TestSupport.h"

using fnd::FileManager;

namespace {
std::string text(const std::string& path) {
  auto b = FileManager::readFile(path);
  return b ? std::string(b->begin(), b->end()) : "<none>";
}
}  // namespace

TEST(FileManager, DirectoriesWithAndWithoutIntermediates) {
  testsupport::TempDir dir;
  fnd::ErrorRef error;
  // Neither a nor a/b exists yet, so making only the last folder has no parent to put it in.
  EXPECT_FALSE(FileManager::createDirectory(dir.file("a/b/c"), false, &error));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->domain(), fnd::kPOSIXErrorDomain);
  EXPECT_EQ(error->code(), ENOENT);
  EXPECT_TRUE(FileManager::createDirectory(dir.file("a/b/c"), true, &error));
  // The reference still held ENOENT from the call above; success has to clear it.
  EXPECT_FALSE(error);
  EXPECT_TRUE(FileManager::isDirectory(dir.file("a/b/c")));
  EXPECT_TRUE(FileManager::createDirectory(dir.file("a/b/c"), true));  // already there
  // An existing folder counts as success only when intermediates are allowed; without them the
  // same path is EEXIST.
  EXPECT_FALSE(FileManager::createDirectory(dir.file("a/b/c"), false, &error));
  EXPECT_EQ(error->code(), EEXIST);
  ASSERT_TRUE(FileManager::writeFile(dir.file("f"), std::string_view("x"), false));
  // A regular file cannot serve as a parent folder, even with intermediates allowed.
  EXPECT_FALSE(FileManager::createDirectory(dir.file("f/g"), true));
  EXPECT_FALSE(FileManager::isDirectory(dir.file("f")));
  EXPECT_TRUE(FileManager::fileExists(dir.file("f")));
}

TEST(FileManager, CopyAndMoveRefuseAnExistingTarget) {
  testsupport::TempDir dir;
  ASSERT_TRUE(FileManager::writeFile(dir.file("src"), std::string_view("one"), true));
  ASSERT_TRUE(FileManager::writeFile(dir.file("dst"), std::string_view("two"), true));
  fnd::ErrorRef error;
  EXPECT_FALSE(FileManager::copyItem(dir.file("src"), dir.file("dst"), &error));
  EXPECT_EQ(error->code(), EEXIST);
  EXPECT_FALSE(FileManager::moveItem(dir.file("src"), dir.file("dst"), &error));
  EXPECT_EQ(error->code(), EEXIST);
  // Neither refused call may have touched the target's bytes.
  EXPECT_EQ(text(dir.file("dst")), "two");
  EXPECT_FALSE(FileManager::copyItem(dir.file("none"), dir.file("x"), &error));
  EXPECT_EQ(error->code(), ENOENT);

  EXPECT_TRUE(FileManager::copyItem(dir.file("src"), dir.file("copy"), &error));
  EXPECT_EQ(text(dir.file("copy")), "one");
  // The copy left src in place, so it is still there to move; the move then takes it away.
  EXPECT_TRUE(FileManager::moveItem(dir.file("src"), dir.file("moved"), &error));
  EXPECT_FALSE(FileManager::fileExists(dir.file("src")));
  EXPECT_EQ(text(dir.file("moved")), "one");

  // Folder trees copy and remove whole.
  ASSERT_TRUE(FileManager::createDirectory(dir.file("tree/sub"), true));
  ASSERT_TRUE(FileManager::writeFile(dir.file("tree/sub/leaf"), std::string_view("leaf"), false));
  EXPECT_TRUE(FileManager::copyItem(dir.file("tree"), dir.file("tree2")));
  EXPECT_EQ(text(dir.file("tree2/sub/leaf")), "leaf");
  EXPECT_TRUE(FileManager::removeItem(dir.file("tree")));
  EXPECT_FALSE(FileManager::fileExists(dir.file("tree")));
  // Removing what is already gone is an error, not a silent success.
  EXPECT_FALSE(FileManager::removeItem(dir.file("tree"), &error));
  EXPECT_EQ(error->code(), ENOENT);
}

TEST(FileManager, AttributesListingAndSpace) {
  testsupport::TempDir dir;
  // Made before "a", so the listing expected below, a then b, is not simply the order of creation.
  ASSERT_TRUE(FileManager::writeFile(dir.file("b"), std::string_view("12345"), true));
  ASSERT_TRUE(FileManager::createDirectory(dir.file("a"), false));
  auto attrs = FileManager::attributes(dir.file("b"));
  ASSERT_TRUE(attrs);
  EXPECT_EQ(attrs->size, 5u);
  EXPECT_FALSE(attrs->isDirectory);
  // The date counts seconds since 1970, as time() does; a minute of slack absorbs clock
  // granularity and a slow run.
  EXPECT_NEAR(attrs->modificationDate, static_cast<double>(time(nullptr)), 60);
  EXPECT_TRUE(FileManager::attributes(dir.file("a"))->isDirectory);
  fnd::ErrorRef error;
  EXPECT_FALSE(FileManager::attributes(dir.file("zz"), &error));
  EXPECT_EQ(error->code(), ENOENT);
  EXPECT_EQ(FileManager::contentsOfDirectory(dir.path()).value(), (std::vector<std::string>{"a", "b"}));
  // Listing a regular file gives an empty optional, which differs from the empty list of an empty
  // folder.
  EXPECT_FALSE(FileManager::contentsOfDirectory(dir.file("b")));
  EXPECT_GT(FileManager::totalSpace(dir.path()), 0u);
  EXPECT_LE(FileManager::freeSpace(dir.path()), FileManager::totalSpace(dir.path()));
  // A path that does not exist reports zero space.
  EXPECT_EQ(FileManager::totalSpace(dir.file("zz")), 0u);
}

TEST(FileManager, AtomicWriteReplacesWholeAndKeepsPermissions) {
  testsupport::TempDir dir;
  std::string path = dir.file("secret");
  ASSERT_TRUE(FileManager::writeFile(path, std::string_view("old"), false));
  chmod(path.c_str(), 0600);
  ASSERT_TRUE(FileManager::writeFile(path, std::string_view("new contents"), true));
  EXPECT_EQ(text(path), "new contents");
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // The mask drops the file type bits and keeps the permissions.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(FileManager::contentsOfDirectory(dir.path())->size(), 1u);  // no temporary left
  fnd::ErrorRef error;
  EXPECT_FALSE(FileManager::writeFile(dir.file("no/such/dir/f"), std::string_view("x"), true, &error));
  EXPECT_EQ(error->code(), ENOENT);
  // The target is a folder here: it must be reported, not replaced by the file.
  EXPECT_FALSE(FileManager::writeFile(dir.path(), std::string_view("x"), true, &error));
  EXPECT_EQ(error->code(), EISDIR);

  // Without the flush: the same replacement, mode and clean folder.
  chmod(path.c_str(), 0640);
  ASSERT_TRUE(FileManager::writeFileWithoutFlush(path, std::string_view("unflushed")));
  EXPECT_EQ(text(path), "unflushed");
  ASSERT_TRUE(FileManager::writeFileWithoutFlush(path, fnd::Bytes{'b', 'y', 't', 'e', 's'}));
  EXPECT_EQ(text(path), "bytes");
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // A fresh file gets 0600, as checked below, so 0640 can only have been carried over from the
  // file that was replaced.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  ASSERT_TRUE(FileManager::writeFileWithoutFlush(dir.file("fresh"), std::string_view("f")));
  ASSERT_EQ(stat(dir.file("fresh").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Just "secret" and "fresh": one entry more would be a leftover temporary.
  EXPECT_EQ(FileManager::contentsOfDirectory(dir.path())->size(), 2u);
  EXPECT_FALSE(FileManager::writeFileWithoutFlush(dir.file("no/such/dir/f"), std::string_view("x"), &error));
  EXPECT_EQ(error->code(), ENOENT);
  EXPECT_FALSE(FileManager::writeFileWithoutFlush(dir.path(), std::string_view("x"), &error));
  EXPECT_EQ(error->code(), EISDIR);
  EXPECT_FALSE(FileManager::readFile(dir.path(), &error));
  EXPECT_EQ(error->code(), EISDIR);
}

// Names up to the file system's 255-byte limit write atomically as they do
// plainly; the temporary name stays beside the target and leaves nothing behind.
TEST(FileManager, AtomicWriteOfNamesUpToTheLimit) {
  testsupport::TempDir dir;
  std::string han;
  // Three bytes a character, 85 times, makes 255 bytes: the limit counts bytes, not characters.
  for (int i = 0; i < 85; ++i) han += "\xE4\xB8\xAD";
  // The long names leave little or no room for an addition: 246 bytes leave 9, 254 leave 1 and 255
  // none, so a temporary name made by appending a longer suffix to the target's would be refused.
  const std::string names[] = {
      "a", std::string(200, 'b'), std::string(246, 'c'), std::string(254, 'd'), std::string(255, 'e'), han};
  for (const std::string& name : names) {
    for (bool atomically : {false, true}) {
      SCOPED_TRACE(std::to_string(name.size()) + (atomically ? " atomically" : " plainly"));
      const std::string path = dir.file(name);
      fnd::ErrorRef error;
      EXPECT_TRUE(FileManager::writeFile(path, std::string_view(name), atomically, &error));
      EXPECT_FALSE(error);
      EXPECT_EQ(text(path), name);
      EXPECT_EQ(FileManager::contentsOfDirectory(dir.path())->size(), 1u);
      // Empties the folder for the next round; otherwise the count of 1 above would fail and the
      // next write could meet an existing file.
      ASSERT_TRUE(FileManager::removeItem(path));
    }
  }
  for (bool atomically : {false, true}) {
    fnd::ErrorRef error;
    // One byte over the limit fails with the same code both ways and leaves the folder empty.
    EXPECT_FALSE(FileManager::writeFile(dir.file(std::string(256, 'f')), std::string_view("x"), atomically, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), ENAMETOOLONG);
    EXPECT_EQ(FileManager::contentsOfDirectory(dir.path())->size(), 0u);
  }
}

TEST(FileManager, TemporaryFolderLivesInTheAppHomeAndUniqueStringsDiffer) {
  testsupport::TempAppHome home;
  std::string tmp = FileManager::temporaryDirectory();
  // The path ends in a slash here, while AppHome::tmpPath() below gives the same folder without
  // one.
  EXPECT_EQ(tmp, home.path() + "/tmp/");
  EXPECT_TRUE(FileManager::isDirectory(tmp));
  std::set<std::string> seen;
  // A set drops duplicates, so a size of 100 means that no two strings were equal.
  for (int i = 0; i < 100; ++i) seen.insert(FileManager::globallyUniqueString());
  EXPECT_EQ(seen.size(), 100u);
}

TEST(AppHome, StandardFoldersAreMadeOnDemandUnderTheRoot) {
  testsupport::TempAppHome home;
  EXPECT_EQ(fnd::AppHome::root(), home.path());
  // Has to come before documentsPath(), because asking for the path is what makes the folder.
  EXPECT_FALSE(FileManager::fileExists(home.path() + "/Documents"));
  EXPECT_EQ(fnd::AppHome::documentsPath(), home.path() + "/Documents");
  EXPECT_EQ(fnd::AppHome::cachesPath(), home.path() + "/Library/Caches");
  EXPECT_EQ(fnd::AppHome::preferencesPath(), home.path() + "/Library/Preferences");
  EXPECT_EQ(fnd::AppHome::tmpPath(), home.path() + "/tmp");
  for (const char* sub : {"/Documents", "/Library/Caches", "/Library/Preferences", "/tmp"}) {
    EXPECT_TRUE(FileManager::isDirectory(home.path() + sub)) << sub;
  }
}

TEST(AppHome, DefaultRootFollowsTheEnvironment) {
  std::string saved = fnd::AppHome::setRoot("");
  const char* oldHome = getenv("RUXI_HOME");
  const char* oldXdg = getenv("XDG_DATA_HOME");
  // Copied because setenv and unsetenv may invalidate what getenv returned. Afterwards the old
  // pointers only tell whether a variable was set at all.
  std::string keepHome = oldHome ? oldHome : "", keepXdg = oldXdg ? oldXdg : "";
  setenv("RUXI_HOME", "/x/home/", 1);
  // RUXI_HOME is the root itself, less its trailing slash; XDG_DATA_HOME below is a parent to
  // which /ruxi is added.
  EXPECT_EQ(fnd::AppHome::root(), "/x/home");
  unsetenv("RUXI_HOME");
  setenv("XDG_DATA_HOME", "/x/data", 1);
  EXPECT_EQ(fnd::AppHome::root(), "/x/data/ruxi");
  unsetenv("XDG_DATA_HOME");
  const char* user = getenv("HOME");
  // With both variables gone the root hangs off HOME, and an unset or empty HOME falls back to
  // /tmp, giving /tmp/.local/share/ruxi.
  EXPECT_EQ(fnd::AppHome::root(), std::string(user && *user ? user : "/tmp") + "/.local/share/ruxi");
  if (oldHome) setenv("RUXI_HOME", keepHome.c_str(), 1);
  if (oldXdg) setenv("XDG_DATA_HOME", keepXdg.c_str(), 1);
  fnd::AppHome::setRoot(saved);
}

// The home, made fresh or left readable by an earlier run, ends up private:
// folders 0700, files 0600, as find(1) sees them.
TEST(AppHome, FoldersAndFilesInTheHomeArePrivateToTheUser) {
  testsupport::TempDir dir;
  const std::string fresh = dir.file("fresh/home");
  const std::string earlier = dir.file("earlier");
  ASSERT_EQ(::mkdir(earlier.c_str(), 0755), 0);
  // The umask can narrow the mode given to mkdir but not the one given to chmod, so the folder
  // surely starts out as 0755.
  ASSERT_EQ(::chmod(earlier.c_str(), 0755), 0);
  // Called here for the root it returns, which the last line restores. Not even the parent of
  // fresh/home exists yet.
  const std::string previous = fnd::AppHome::setRoot(fresh);
  for (const std::string& root : {fresh, earlier}) {
    SCOPED_TRACE(root);
    fnd::AppHome::setRoot(root);
    EXPECT_TRUE(FileManager::writeFile(fnd::AppHome::documentsPath() + "/plain", std::string_view("x"), false));
    EXPECT_TRUE(FileManager::writeFile(fnd::AppHome::cachesPath() + "/atomic", std::string_view("x"), true));
    EXPECT_TRUE(FileManager::writeFile(fnd::AppHome::preferencesPath() + "/p.plist", std::string_view("x"), true));
    EXPECT_TRUE(FileManager::createDirectory(fnd::AppHome::tmpPath() + "/a/b", true));
    EXPECT_TRUE(FileManager::createDirectory(fnd::AppHome::libraryPath() + "/single", false));
    std::string listing;
    // Prints type, octal mode and path for each entry. The "." line is the root itself, so the
    // earlier folder must have gone from 755 to 700.
    ASSERT_EQ(testsupport::runCommand("cd '" + root + "' && find . -printf '%y %m %p\\n' | sort", &listing), 0);
    EXPECT_EQ(listing,
              "d 700 .\n"
              "d 700 ./Documents\n"
              "d 700 ./Library\n"
              "d 700 ./Library/Caches\n"
              "d 700 ./Library/Preferences\n"
              "d 700 ./Library/single\n"
              "d 700 ./tmp\n"
              "d 700 ./tmp/a\n"
              "d 700 ./tmp/a/b\n"
              "f 600 ./Documents/plain\n"
              "f 600 ./Library/Caches/atomic\n"
              "f 600 ./Library/Preferences/p.plist\n");
  }
  fnd::AppHome::setRoot(previous);
}
