// The gzip compressor and decompressor against the outside tools: gzip and
// python's gzip and zlib modules read and write the same data.
#include <gtest/gtest.h>

#include "Class/RUXI-network/NQ/NQDataCompressor.h"
#include "Class/RUXI-network/NQ/NQDataDecompressor.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Format.h"
#include "tests/support/TestSupport.h"

namespace {

fnd::Bytes bytes(const std::string& s) { return fnd::Bytes(s.begin(), s.end()); }

std::string sample() {
  std::string s;
  for (int i = 0; i < 20000; ++i) s += fnd::format("line %d of the sample, 中文 %d\n", i, i * 7);
  return s;
}

}  // namespace

TEST(NQCodecTest, CompressedBodiesAreGzipThatOthersRead) {
  testsupport::TempDir dir;
  const std::string text = sample();
  fnd::ErrorRef err;
  auto packed = NQDataCompressor::compressData(bytes(text), &err);
  ASSERT_TRUE(packed) << (err ? err->description() : "");
  ASSERT_TRUE(fnd::FileManager::writeFile(dir.file("a.gz"), *packed, false));
  ASSERT_TRUE(fnd::FileManager::writeFile(dir.file("a.txt"), text, false));
  EXPECT_EQ(testsupport::runCommand("gzip -t " + dir.file("a.gz")), 0);
  EXPECT_EQ(
      testsupport::runCommand(fnd::format(
          "python3 -c \"import gzip,sys; sys.exit(gzip.decompress(open('%@','rb').read()) != open('%@','rb').read())\"",
          dir.file("a.gz"), dir.file("a.txt"))),
      0);

  // File to file.
  ASSERT_TRUE(NQDataCompressor::compressDataFromFileToFile(dir.file("a.txt"), dir.file("b.gz"), &err));
  EXPECT_EQ(testsupport::runCommand("gzip -t " + dir.file("b.gz")), 0);
  ASSERT_TRUE(NQDataDecompressor::uncompressDataFromFileToFile(dir.file("b.gz"), dir.file("b.txt"), &err));
  EXPECT_EQ(fnd::FileManager::readFile(dir.file("b.txt")), bytes(text));
}

TEST(NQCodecTest, InflatesWhatOthersWrote) {
  testsupport::TempDir dir;
  const std::string text = sample();
  ASSERT_TRUE(fnd::FileManager::writeFile(dir.file("src.txt"), text, false));
  for (const char* module : {"gzip.compress(d)", "zlib.compress(d)"}) {
    ASSERT_EQ(testsupport::runCommand(
                  fnd::format("python3 -c \"import gzip,zlib; d=open('%@','rb').read(); open('%@','wb').write(%@)\"",
                              dir.file("src.txt"), dir.file("out.bin"), module)),
              0);
    auto packed = fnd::FileManager::readFile(dir.file("out.bin"));
    ASSERT_TRUE(packed);
    fnd::ErrorRef err;
    auto whole = NQDataDecompressor::uncompressData(*packed, &err);
    ASSERT_TRUE(whole) << module;
    EXPECT_EQ(*whole, bytes(text)) << module;

    // Piece by piece, cut at odd places.
    auto d = NQDataDecompressor::decompressor();
    fnd::Bytes out;
    for (size_t at = 0; at < packed->size(); at += 997) {
      size_t n = std::min<size_t>(997, packed->size() - at);
      ASSERT_TRUE(d->uncompressBytes(packed->data() + at, n, out, &err));
    }
    EXPECT_TRUE(d->finishedStream());
    EXPECT_EQ(out, bytes(text)) << module;
  }
}

TEST(NQCodecTest, CorruptOrTruncatedDataFailsWithCode11) {
  auto packed = NQDataCompressor::compressData(bytes(sample()), nullptr);
  ASSERT_TRUE(packed);
  fnd::Bytes truncated(packed->begin(), packed->begin() + packed->size() / 2);
  fnd::ErrorRef err;
  EXPECT_FALSE(NQDataDecompressor::uncompressData(truncated, &err));
  ASSERT_TRUE(err);
  EXPECT_EQ(err->domain(), NQHTTPRequestErrorDomain);
  EXPECT_EQ(err->code(), NQErrorCompression);

  fnd::Bytes garbage = bytes("\x1f\x8b\x08\x00 this is not deflate data at all");
  err.reset();
  EXPECT_FALSE(NQDataDecompressor::uncompressData(garbage, &err));
  EXPECT_EQ(err->code(), NQErrorCompression);

  // A failed file inflation leaves nothing at the destination.
  testsupport::TempDir dir;
  ASSERT_TRUE(fnd::FileManager::writeFile(dir.file("t.gz"), truncated, false));
  EXPECT_FALSE(NQDataDecompressor::uncompressDataFromFileToFile(dir.file("t.gz"), dir.file("t.txt"), &err));
  EXPECT_FALSE(fnd::FileManager::fileExists(dir.file("t.txt")));
  auto left = fnd::FileManager::contentsOfDirectory(dir.path());
  ASSERT_TRUE(left);
  EXPECT_EQ(left->size(), 1u);
}

TEST(NQCodecTest, InflatedOutputComesInBoundedPiecesWhateverTheRatio) {
  testsupport::TempDir dir;
  // Zeros (about a thousand to one) and text, written by python's gzip.
  struct Case {
    const char* name;
    const char* python;
    size_t size;
  } cases[] = {
      {"zeros", "bytes(%d)", 24u << 20},
      {"text", "(b'the quick brown fox %%d\\\\n' * 1000000)[:%d]", 3u << 20},
  };
  for (const auto& c : cases) {
    std::string expression = fnd::format(c.python, static_cast<int>(c.size));
    ASSERT_EQ(
        testsupport::runCommand(fnd::format("python3 -c \"import gzip; open('%@','wb').write(gzip.compress(%@))\"",
                                            dir.file("in.gz"), expression)),
        0)
        << c.name;
    auto packed = fnd::FileManager::readFile(dir.file("in.gz"));
    ASSERT_TRUE(packed);
    // One read of the whole compressed body: the output still arrives in pieces.
    auto d = NQDataDecompressor::decompressor();
    size_t total = 0, largest = 0;
    fnd::ErrorRef err;
    ASSERT_TRUE(d->uncompressBytes(
        packed->data(), packed->size(),
        [&](uint8_t*, size_t n, fnd::ErrorRef*) {
          total += n;
          largest = std::max(largest, n);
          return true;
        },
        &err));
    EXPECT_TRUE(d->finishedStream()) << c.name;
    EXPECT_EQ(total, c.size) << c.name;
    EXPECT_LE(largest, NQDataDecompressor::kOutputPiece) << c.name;

    // File to file gives what python reads back.
    ASSERT_TRUE(NQDataDecompressor::uncompressDataFromFileToFile(dir.file("in.gz"), dir.file("out.bin"), &err));
    EXPECT_EQ(testsupport::runCommand(
                  fnd::format("python3 -c \"import gzip,sys; sys.exit(gzip.decompress(open('%@','rb').read()) != "
                              "open('%@','rb').read())\"",
                              dir.file("in.gz"), dir.file("out.bin"))),
              0)
        << c.name;
  }

  // An empty input is an empty body; a bare header is a stream cut short.
  fnd::ErrorRef err;
  auto empty = NQDataDecompressor::uncompressData(fnd::Bytes{}, &err);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
  EXPECT_TRUE(NQDataDecompressor::verifyData(nullptr, 0, &err));
  ASSERT_TRUE(fnd::FileManager::writeFile(dir.file("empty.gz"), fnd::Bytes{}, false));
  ASSERT_TRUE(NQDataDecompressor::uncompressDataFromFileToFile(dir.file("empty.gz"), dir.file("empty.txt"), &err));
  EXPECT_EQ(fnd::FileManager::readFile(dir.file("empty.txt")), fnd::Bytes{});
  fnd::Bytes header = {0x1f, 0x8b, 0x08, 0x00, 0, 0, 0, 0, 0, 0x03};
  EXPECT_FALSE(NQDataDecompressor::verifyData(header.data(), header.size(), &err));
  EXPECT_EQ(err->code(), NQErrorCompression);
}

TEST(NQCodecTest, EveryMemberOfAMultiMemberGzipIsInflated) {
  testsupport::TempDir dir;
  // Python writes members of random sizes back to back; its own reader gives
  // what they hold together.
  ASSERT_EQ(testsupport::runCommand(
                fnd::format("python3 -c \"import gzip,random; r=random.Random(7); "
                            "parts=[bytes(r.randrange(256) for _ in range(r.randrange(0, 70000))) for _ in range(4)]; "
                            "open('%@','wb').write(b''.join(gzip.compress(p) for p in parts)); "
                            "open('%@','wb').write(gzip.decompress(open('%@','rb').read()))\"",
                            dir.file("multi.gz"), dir.file("expected.bin"), dir.file("multi.gz"))),
            0);
  auto packed = fnd::FileManager::readFile(dir.file("multi.gz"));
  auto expected = fnd::FileManager::readFile(dir.file("expected.bin"));
  ASSERT_TRUE(packed && expected);
  fnd::ErrorRef err;
  auto whole = NQDataDecompressor::uncompressData(*packed, &err);
  ASSERT_TRUE(whole);
  EXPECT_EQ(*whole, *expected);
  for (size_t piece : {1u, 2u, 997u, 65536u}) {
    auto d = NQDataDecompressor::decompressor();
    fnd::Bytes out;
    for (size_t at = 0; at < packed->size(); at += piece) {
      ASSERT_TRUE(d->uncompressBytes(packed->data() + at, std::min(piece, packed->size() - at), out, &err));
    }
    EXPECT_TRUE(d->finishedStream()) << piece;
    EXPECT_EQ(out, *expected) << piece;
  }
  ASSERT_TRUE(NQDataDecompressor::uncompressDataFromFileToFile(dir.file("multi.gz"), dir.file("out.bin"), &err));
  EXPECT_EQ(fnd::FileManager::readFile(dir.file("out.bin")), *expected);
  // Bytes after the last member that are no member are ignored, as before.
  fnd::Bytes trailing = *packed;
  for (char c : std::string("trailing junk")) trailing.push_back(static_cast<uint8_t>(c));
  auto withJunk = NQDataDecompressor::uncompressData(trailing, &err);
  ASSERT_TRUE(withJunk);
  EXPECT_EQ(*withJunk, *expected);
}
