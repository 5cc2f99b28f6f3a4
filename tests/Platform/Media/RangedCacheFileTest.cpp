// The stream's ranged cache file: writes at offsets and the ranges they make,
// the scramble on disk, the record beside the file and how a damaged or
// outgrown record is read.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "Platform/Foundation/FileManager.h"
#include "Platform/Media/RangedCacheFile.h"
#include "tests/support/TestSupport.h"

namespace {

using media::RangedCacheFile;
using Ranges = std::vector<RangedCacheFile::Range>;

// Exercises a file filled by writes at chosen offsets, whose held ranges are merged in memory and
// reach the record beside it through saveRanges. The tests open a path, set the content length,
// write, and compare the ranges with the raw bytes on disk, which this helper reads without going
// through the class. Other cases put the file and its record in place by hand and check what open
// makes of them. The calls checked with ASSERT_FALSE return an error that tests true on failure.
std::string cacheFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(RangedCacheFile, WritesMakeMergedRangesAndTheFileCompletes) {
  testsupport::TempDir dir;
  std::string path = dir.file("seg");
  std::unique_ptr<RangedCacheFile> file;
  ASSERT_FALSE(RangedCacheFile::open(path, &file));
  EXPECT_EQ(file->contentLength(), -1);
  // Until a length is set it reads as -1, and completeness has nothing to be measured against.
  file->setContentLength(100);
  std::string content(100, '\0');
  std::mt19937 rng(7);
  for (char& c : content) c = char(rng());
  struct Step {
    // Ranges exclude their end: 10 bytes at 10 make {10, 20}.
    int64_t at, size;
    Ranges after;
    // The first is where the held run from 0 ends, or 0 if byte 0 is absent. The second is where
    // held bytes resume after that hole, or the content length if none follow: {0, 25} and {30,
    // 40} give 25 and 30, while {0, 40} alone gives 40 and 100.
    int64_t missingFrom0, nextHeldAfter0;
  } steps[] = {
      {10, 10, {{10, 20}}, 0, 10},          {30, 10, {{10, 20}, {30, 40}}, 0, 10},
      {20, 5, {{10, 25}, {30, 40}}, 0, 10},  // touching: merged
      {0, 12, {{0, 25}, {30, 40}}, 25, 30},  // overlapping: merged
      {24, 8, {{0, 40}}, 40, 100},           // bridges the gap
      {40, 60, {{0, 100}}, 100, 100},
  };
  // The steps build on one another, so their order matters; each expected list includes the
  // earlier writes.
  for (const Step& s : steps) {
    ASSERT_FALSE(file->write(s.at, reinterpret_cast<const uint8_t*>(content.data() + s.at), size_t(s.size)));
    EXPECT_EQ(file->ranges(), s.after) << s.at;
    EXPECT_EQ(file->firstMissingFrom(0), s.missingFrom0) << s.at;
    EXPECT_EQ(file->nextHeldFrom(0), s.nextHeldAfter0) << s.at;
  }
  EXPECT_TRUE(file->isComplete());
  EXPECT_FALSE(RangedCacheFile::isCompleteAtPath(path));  // not recorded yet
  ASSERT_FALSE(file->saveRanges());
  EXPECT_TRUE(RangedCacheFile::isCompleteAtPath(path));
  // Overlapping writes took their bytes from the same offsets of content, so rewriting a byte does
  // not change it.
  EXPECT_EQ(cacheFileBytes(path), content);
}

TEST(RangedCacheFile, TheScrambleIsOnDiskOnly) {
  testsupport::TempDir dir;
  std::string path = dir.file("seg");
  std::unique_ptr<RangedCacheFile> file;
  ASSERT_FALSE(RangedCacheFile::open(path, &file));
  // Set before the write, so the bytes are scrambled on their way out: 'a', 0x61, is stored as
  // 0x3B.
  file->setScrambler(std::make_shared<media::ByteScrambler>(0x5A));
  file->setContentLength(6);
  const std::string plain = "abcdef";
  ASSERT_FALSE(file->write(0, reinterpret_cast<const uint8_t*>(plain.data()), plain.size()));
  std::string disk = cacheFileBytes(path);
  for (size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(uint8_t(disk[i]), uint8_t(plain[i] ^ 0x5A));
  char back[6];
  size_t got = 0;
  // Six bytes are asked for at 2 but only four are held from there; the read is cut short without
  // an error.
  ASSERT_FALSE(file->read(2, reinterpret_cast<uint8_t*>(back), 6, &got));
  EXPECT_EQ(std::string(back, got), "cdef");
  ASSERT_FALSE(file->read(6, reinterpret_cast<uint8_t*>(back), 6, &got));
  EXPECT_EQ(got, 0u);  // not held
}

TEST(RangedCacheFile, ARecordIsReadOnlyForWhatItCanStandFor) {
  testsupport::TempDir dir;
  std::string path = dir.file("seg");
  // A length of -1 with no ranges means that the record was rejected as a whole. A range past the
  // recorded length is not trimmed, whereas a file of 30 bytes cuts {20, 50} down to {20, 30}.
  struct Case {
    const char* name;
    std::string record;
    size_t fileSize;
    int64_t length;
    Ranges ranges;
  } cases[] = {
      {"good", R"({"length": 50, "ranges": [[0, 10], [20, 50]]})", 50, 50, {{0, 10}, {20, 50}}},
      {"file shorter than the record", R"({"length": 50, "ranges": [[0, 10], [20, 50]]})", 30, 50, {{0, 10}, {20, 30}}},
      {"garbage", "{\"length\": 5", 50, -1, {}},
      {"past the length", R"({"length": 40, "ranges": [[0, 45]]})", 50, -1, {}},
      {"overlapping", R"({"length": 50, "ranges": [[0, 20], [10, 30]]})", 50, -1, {}},
      {"negative", R"({"length": 50, "ranges": [[-5, 10]]})", 50, -1, {}},
      {"no length", R"({"ranges": [[0, 10]]})", 50, -1, {}},
  };
  for (const Case& c : cases) {
    fnd::FileManager::writeFile(path, std::string(c.fileSize, 'x'), false);
    fnd::FileManager::writeFile(RangedCacheFile::rangesPathForPath(path), c.record, false);
    std::unique_ptr<RangedCacheFile> file;
    // A bad record is no reason for open to fail; the file just starts with nothing known.
    ASSERT_FALSE(RangedCacheFile::open(path, &file)) << c.name;
    EXPECT_EQ(file->contentLength(), c.length) << c.name;
    EXPECT_EQ(file->ranges(), c.ranges) << c.name;
    // Even the good record is incomplete, as bytes 10 to 20 are absent.
    EXPECT_FALSE(RangedCacheFile::isCompleteAtPath(path)) << c.name;
  }
  // Another length means other content: what was held is forgotten.
  fnd::FileManager::writeFile(path, std::string(50, 'x'), false);
  fnd::FileManager::writeFile(RangedCacheFile::rangesPathForPath(path), R"({"length": 50, "ranges": [[0, 50]]})",
                              false);
  EXPECT_TRUE(RangedCacheFile::isCompleteAtPath(path));
  std::unique_ptr<RangedCacheFile> file;
  ASSERT_FALSE(RangedCacheFile::open(path, &file));
  // Going from 50 to 60 drops even the range that covered the whole file.
  file->setContentLength(60);
  EXPECT_TRUE(file->ranges().empty());
  // A whole file: everything held, nothing written.
  std::unique_ptr<RangedCacheFile> whole;
  ASSERT_FALSE(RangedCacheFile::openWhole(path, &whole));
  EXPECT_EQ(whole->ranges(), (Ranges{{0, 50}}));
  // Here a true result is the expected refusal: a file opened whole takes no writes.
  EXPECT_TRUE(whole->write(0, reinterpret_cast<const uint8_t*>("y"), 1));
  // Unlike open, which accepts a path with no file yet, openWhole needs the file to exist.
  EXPECT_TRUE(RangedCacheFile::openWhole(dir.file("missing"), &whole));
}

}  // namespace
