// Data codecs and files: gzip against the gzip tool and python3, MD5 against RFC
// 1321, RSA blocks against openssl, archives, resource lines, query splitting.
#include <gtest/gtest.h>

#include <random>

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/URL.h"
#include "QVCore/VyCore/Core/Categories/NSArray+File.h"
#include "QVCore/VyCore/Core/Categories/NSData+APNS.h"
#include "QVCore/VyCore/Core/Categories/NSData+JX.h"
#include "QVCore/VyCore/Core/Categories/NSData+Tools.h"
#include "QVCore/VyCore/Core/Categories/NSData+VyGZIP.h"
#include "QVCore/VyCore/Core/Categories/NSData+encode.h"
#include "QVCore/VyCore/Core/Categories/NSDictionary+File.h"
#include "QVCore/VyCore/Core/Categories/NSFileManager+Tools.h"
#include "QVCore/VyCore/Core/Categories/NSURL+Tools.h"
#include "QVCore/VyCore/Core/QVFile.h"
#include "tests/support/TestSupport.h"

using fnd::Bytes;
using fnd::Value;

namespace {

Bytes bytesOf(std::string_view s) { return Bytes(s.begin(), s.end()); }

// The same seed gives the same bytes on every run, so a failure can be repeated. Each byte is the
// low eight bits of one generator value; such data hardly compresses, which exercises the packer
// differently from repeated text.
Bytes randomBytes(size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  Bytes b(n);
  for (uint8_t& x : b) x = static_cast<uint8_t>(gen());
  return b;
}

// A file that cannot be read gives empty bytes rather than an error, so a missing output shows up
// as a failed comparison in the caller.
Bytes readFile(const std::string& path) { return fnd::FileManager::readFile(path).value_or(Bytes{}); }

// A failed ASSERT leaves only this helper, not the test that called it; the test is marked as
// failed but goes on.
void writeFile(const std::string& path, const Bytes& b) { ASSERT_TRUE(fnd::FileManager::writeFile(path, b, false)); }

// Points the bundle at a folder for the scope.
class ResourceFolder {
 public:
  // The folder member is built before this body runs and destroyed after the destructor's body, so
  // the bundle is pointed away from it while it still exists.
  ResourceFolder() { fnd::Bundle::main().setResourcePath(dir_.path()); }
  ~ResourceFolder() { fnd::Bundle::main().setResourcePath(""); }
  std::string file(const std::string& name) const { return dir_.file(name); }

 private:
  testsupport::TempDir dir_;
};

}  // namespace

TEST(Gzip, PackedDataPassesTheGzipToolAndPythonAndUnpacksBack) {
  testsupport::TempDir dir;
  // The inputs cover one byte, a mebibyte of a single letter that shrinks greatly, random data
  // that does not shrink, and short text with bytes beyond ASCII.
  const Bytes inputs[] = {bytesOf("a"), bytesOf(std::string(1 << 20, 'x')), randomBytes(100000, 1),
                          bytesOf("中文 text that repeats, repeats, repeats")};
  int i = 0;
  for (const Bytes& input : inputs) {
    SCOPED_TRACE(i);
    std::optional<Bytes> packed = NSDataVyGZIP::gzipPack(input);
    ASSERT_TRUE(packed);
    // A gzip member has a header of at least 10 bytes and a trailer of 8, so nothing shorter can
    // be valid. Stopping here also keeps the two reads below within the data.
    ASSERT_GE(packed->size(), 18u);
    EXPECT_EQ((*packed)[0], 0x1f);
    EXPECT_EQ((*packed)[1], 0x8b);
    const std::string gz = dir.file("p" + std::to_string(i) + ".gz");
    const std::string raw = dir.file("p" + std::to_string(i) + ".raw");
    writeFile(gz, *packed);
    writeFile(raw, input);
    // The tool only tests the stream here: it checks the structure and the checksum and writes no
    // output.
    EXPECT_EQ(testsupport::runCommand("gzip -t " + gz), 0);
    // Python exits with the result of the "not equal" comparison: False becomes 0 and True becomes
    // 1, so 0 means that the unpacked bytes match the raw file.
    EXPECT_EQ(testsupport::runCommand("python3 -c \"import gzip,sys; sys.exit(gzip.decompress(open('" + gz +
                                      "','rb').read())!=open('" + raw + "','rb').read())\""),
              0);
    EXPECT_EQ(NSDataVyGZIP::gzipUnpack(*packed), input);
    ++i;
  }
}

TEST(Gzip, UnpacksPythonGzipAndZlibStreams) {
  testsupport::TempDir dir;
  // The long run of one letter packs into very little, so the unpacked size is hundreds of times
  // the input and cannot be guessed from it. The different tail shows that the end is not lost.
  const Bytes input = bytesOf(std::string(300000, 'z') + "tail 中");
  writeFile(dir.file("in"), input);
  // Python writes the same data once in gzip and once in zlib form. The two have different headers
  // and checksums, and the one unpack function must accept both.
  ASSERT_EQ(testsupport::runCommand(
                "python3 -c \"import gzip,zlib; d=open('" + dir.file("in") + "','rb').read(); open('" + dir.file("g") +
                "','wb').write(gzip.compress(d)); open('" + dir.file("z") + "','wb').write(zlib.compress(d, 9))\""),
            0);
  EXPECT_EQ(NSDataVyGZIP::gzipUnpack(readFile(dir.file("g"))), input);
  EXPECT_EQ(NSDataVyGZIP::gzipUnpack(readFile(dir.file("z"))), input);
}

TEST(Gzip, DamagedOrIncompleteStreamsGiveNil) {
  const Bytes packed = *NSDataVyGZIP::gzipPack(randomBytes(5000, 2));
  // Nine bytes are one more than the 8-byte trailer, so the compressed data itself is left
  // unfinished, not just its checksum.
  Bytes truncated(packed.begin(), packed.end() - 9);
  Bytes corrupted = packed;
  // XOR with FF changes every bit of the byte, so the damage is certain. The trailer holds the
  // checksum in its first four bytes and the length in its last four, which makes the fifth byte
  // from the end the last one of the checksum.
  corrupted[packed.size() / 2] ^= 0xFF;
  corrupted[packed.size() - 5] ^= 0xFF;  // the checksum too
  EXPECT_EQ(NSDataVyGZIP::gzipUnpack(truncated), std::nullopt);
  EXPECT_EQ(NSDataVyGZIP::gzipUnpack(corrupted), std::nullopt);
  EXPECT_EQ(NSDataVyGZIP::gzipUnpack(bytesOf("plain text, not a stream")), std::nullopt);
  // Empty input is not an error: it gives empty bytes in both directions, not nil. The
  // multi-member test below has to allow for this.
  EXPECT_EQ(NSDataVyGZIP::gzipUnpack(Bytes{}), Bytes{});
  EXPECT_EQ(NSDataVyGZIP::gzipPack(Bytes{}), Bytes{});
  // A kilobyte is 1024 bytes here: 1536 / 1024 = 1.5.
  EXPECT_DOUBLE_EQ(NSDataVyGZIP::sizeKB(Bytes(1536)), 1.5);
}

// Streams of several members with what may follow the last one, each unpacked
// as the gzip tool does it: the tool's output when it exits 0, nil otherwise.
TEST(Gzip, MultiMemberStreamsAndTrailersAgreeWithTheGzipTool) {
  testsupport::TempDir dir;
  // The generator has a fixed seed, and the number of members, their sizes and their contents all
  // come from it.
  std::mt19937 gen(7);
  // The length is passed because the text contains zero bytes; without it the string would end at
  // the first of them.
  const Bytes zlibTail = bytesOf(std::string("x\x9c\x03\x00\x00\x00\x00\x01", 8));
  const std::vector<std::pair<const char*, Bytes>> trailers = {
      {"nothing", {}},
      {"zero padding", Bytes(37, 0)},
      {"garbage", bytesOf("junk")},
      {"zeros then garbage", bytesOf(std::string("\0\0x", 3))},
      {"half a magic", Bytes{0x1f}},
      {"a bare magic", Bytes{0x1f, 0x8b}},
      {"a zlib stream", zlibTail},
  };
  int n = 0;
  for (int round = 0; round < 4; ++round) {
    for (const auto& [name, trailer] : trailers) {
      SCOPED_TRACE(std::string(name) + " after round " + std::to_string(round));
      // 1 to 4 members of random sizes (an empty one among them now and then),
      // made by our packer and by the gzip tool in turn.
      Bytes stream;
      // The remainder is 0 to 3, so each stream has one to four members.
      const int members = 1 + static_cast<int>(gen() % 4);
      for (int m = 0; m < members; ++m) {
        // About one piece in five is made empty on purpose; the others are shorter than 70000
        // bytes.
        const Bytes piece = gen() % 5 == 0 ? Bytes{} : randomBytes(gen() % 70000, static_cast<unsigned>(gen()));
        Bytes packed;
        // Our packer returns no bytes at all for an empty piece, which would add no member to the
        // stream. Empty pieces therefore go to the gzip tool, which writes a proper member with
        // header and trailer for them.
        if (m % 2 == 0 && !piece.empty()) {
          packed = *NSDataVyGZIP::gzipPack(piece);
        } else {
          writeFile(dir.file("piece"), piece);
          ASSERT_EQ(testsupport::runCommand("gzip -c " + dir.file("piece") + " > " + dir.file("piece.gz")), 0);
          packed = readFile(dir.file("piece.gz"));
        }
        stream.insert(stream.end(), packed.begin(), packed.end());
      }
      stream.insert(stream.end(), trailer.begin(), trailer.end());
      // The number goes up for every stream, so each one gets its own files and no output of an
      // earlier round can be read by mistake.
      const std::string gz = dir.file("s" + std::to_string(n++) + ".gz");
      writeFile(gz, stream);
      // The tool can write its data and still exit with a code other than 0, as it does when it
      // warns about ignored garbage after the last member. Such streams count as nil here,
      // whatever was written.
      const int rc = testsupport::runCommand("gzip -dc " + gz + " > " + gz + ".out 2>/dev/null");
      // Stays nil unless the tool exits with 0, so one comparison covers both outcomes.
      std::optional<Bytes> expected;
      if (rc == 0) expected = readFile(gz + ".out");
      EXPECT_EQ(NSDataVyGZIP::gzipUnpack(stream), expected) << "gzip exit " << rc;
    }
  }
}

TEST(Md5, MatchesRfc1321Vectors) {
  const std::pair<const char*, const char*> vectors[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  // The digest is compared as text, so the hash must be 32 hex digits in lower case.
  for (const auto& [text, digest] : vectors) EXPECT_EQ(NSDataEncode::md5Hash(bytesOf(text)), digest) << text;
}

TEST(Scramble, XorUndoesItselfAndTokensPrintAsHex) {
  const Bytes input = randomBytes(300, 3);
  // With 300 random bytes the result must differ from the input, and decrypting it must give the
  // input back. Empty input stays empty.
  const Bytes scrambled = NSDataTools::dataByEncrypting(input);
  EXPECT_NE(scrambled, input);
  EXPECT_EQ(NSDataTools::dataByDecrypting(scrambled), input);
  EXPECT_EQ(NSDataTools::dataByEncrypting(Bytes{}), Bytes{});
  // Each byte gives two lower-case digits, with the leading zero kept: 01 becomes "01" and 00
  // becomes "00". Dropping the zeros would make the token shorter and ambiguous.
  EXPECT_EQ(NSDataAPNS::apnsToken(Bytes{0xAB, 0x01, 0x00, 0xFF, 0x7c}), "ab0100ff7c");
}

TEST(Rsa, BlocksDecryptWithOpenssl) {
  ResourceFolder resources;
  // A new key and a certificate for it are made for each run. The certificate goes in the folder
  // the bundle now points at, under the name the encryption looks for, and the private key stays
  // beside it without a passphrase so that openssl can decrypt without asking.
  ASSERT_EQ(testsupport::runCommand("openssl req -x509 -newkey rsa:1024 -nodes -keyout " + resources.file("key.pem") +
                                    " -outform DER -out " + resources.file("public_key.der") +
                                    " -days 2 -subj /CN=test 2>/dev/null"),
            0);
  // A 1024-bit key gives blocks of 128 bytes, of which PKCS #1 padding takes at least 11, so 117
  // bytes would just fit into one. The code cuts at 116, so this length is the shortest that needs
  // a second block, and the result is 2 x 128 = 256 bytes.
  const Bytes plain = randomBytes(117, 4);  // 116 + 1 bytes: two blocks
  std::optional<Bytes> cipher = NSDataJX::encryptWithData(plain);
  ASSERT_TRUE(cipher);
  ASSERT_EQ(cipher->size(), 256u);
  Bytes decrypted;
  for (int block = 0; block < 2; ++block) {
    const std::string in = resources.file("block" + std::to_string(block));
    const std::string out = in + ".plain";
    // Each 128-byte block was encrypted by itself, so the blocks are cut apart, decrypted one by
    // one and joined again in order.
    writeFile(in, Bytes(cipher->begin() + block * 128, cipher->begin() + (block + 1) * 128));
    ASSERT_EQ(testsupport::runCommand("openssl pkeyutl -decrypt -inkey " + resources.file("key.pem") +
                                      " -pkeyopt rsa_padding_mode:pkcs1 -in " + in + " -out " + out),
              0);
    const Bytes part = readFile(out);
    decrypted.insert(decrypted.end(), part.begin(), part.end());
  }
  EXPECT_EQ(decrypted, plain);
  // Padding is random: two encryptions differ.
  EXPECT_NE(NSDataJX::encryptWithData(plain), cipher);
  // Empty input gives nil here, unlike the gzip and scramble functions, which return empty bytes.
  EXPECT_EQ(NSDataJX::encryptWithData(Bytes{}), std::nullopt);
}

TEST(Rsa, NoUsableCertificateGivesNil) {
  ResourceFolder resources;
  // The folder is new and still empty, so the certificate cannot be found. Below, the file exists
  // but cannot be parsed, and the answer is the same nil.
  EXPECT_EQ(NSDataJX::encryptWithData(bytesOf("x")), std::nullopt);  // no resource
  writeFile(resources.file("public_key.der"), bytesOf("not a certificate"));
  EXPECT_EQ(NSDataJX::encryptWithData(bytesOf("x")), std::nullopt);
}

TEST(Rsa, TheShippedCertificateCarriesA1024BitKey) {
  // No resource folder is set up here, so the certificate comes from the bundle's usual place. The
  // text is 15 bytes and fits one block, so the size of the result is the size of the key: 128
  // bytes, or 1024 bits.
  std::optional<Bytes> cipher = NSDataJX::encryptWithData(bytesOf("password digest"));
  ASSERT_TRUE(cipher);
  EXPECT_EQ(cipher->size(), 128u);
}

TEST(ArchiveFiles, RoundTripAndNilForMissingCorruptOrOtherKind) {
  testsupport::TempDir dir;
  // The values mix null, integer, real, text, boolean and raw bytes, some of them nested, so the
  // comparison after reading shows that each kind survives the archive.
  const fnd::Dictionary d{{"n", Value::null()},
                          {"list", Value(fnd::Array{Value(1), Value(2.5), Value("中"), Value(true)})},
                          {"data", Value::data(Bytes{1, 2})}};
  ASSERT_TRUE(NSDictionaryFile::writeToDataFile(d, dir.file("d"), true));
  EXPECT_EQ(NSDictionaryFile::readFromDataFile(dir.file("d")), Value(d));
  const fnd::Array a{Value("x"), Value(fnd::Dictionary{{"k", Value::null()}})};
  ASSERT_TRUE(NSArrayFile::writeToDataFile(a, dir.file("a"), false));
  EXPECT_EQ(NSArrayFile::readFromDataFile(dir.file("a")), Value(a));
  // Wrong kind of root, missing, corrupt.
  EXPECT_TRUE(NSArrayFile::readFromDataFile(dir.file("d")).isNil());
  // The two good files are read with the wrong reader: a valid archive whose root is of the other
  // kind gives nil, just as a missing or damaged one does.
  EXPECT_TRUE(NSDictionaryFile::readFromDataFile(dir.file("a")).isNil());
  EXPECT_TRUE(NSDictionaryFile::readFromDataFile(dir.file("missing")).isNil());
  writeFile(dir.file("bad"), bytesOf("RUXIKA01 but nothing after"));
  EXPECT_TRUE(NSDictionaryFile::readFromDataFile(dir.file("bad")).isNil());
  Bytes cut = readFile(dir.file("d"));
  // Half of a valid archive starts correctly and then ends too early, so the reader must notice
  // running out of data and not return the part it has read.
  cut.resize(cut.size() / 2);
  writeFile(dir.file("cut"), cut);
  EXPECT_TRUE(NSDictionaryFile::readFromDataFile(dir.file("cut")).isNil());
  // Nothing without an archived form is written.
  EXPECT_FALSE(NSArrayFile::writeToDataFile(fnd::Array{Value(std::make_shared<fnd::Object>())}, dir.file("o"), true));
}

TEST(ResourceLines, SplitAtEveryLineEnd) {
  ResourceFolder resources;
  writeFile(resources.file("words.txt"), bytesOf("a\n\nb\r\nc\n"));
  // This file is stored scrambled, and the true passed when it is read below asks for the
  // scrambling to be undone before the text is split.
  writeFile(resources.file("secret.dat"), NSDataTools::dataByEncrypting(bytesOf("x\ny")));
  // The byte FF never occurs in UTF-8, so this file exists but is not text, and the result is nil
  // rather than a partial list.
  writeFile(resources.file("bad.txt"), Bytes{'a', 0xFF});
  using Lines = std::vector<std::string>;
  // The carriage return and the line feed each end a line, so "b\r\nc" gives an empty line between
  // b and c. The line feed at the very end gives a last empty line, which makes six entries in
  // all.
  EXPECT_EQ(QVFile::allLinesWithFileName("words", "txt"), (Lines{"a", "", "b", "", "c", ""}));
  EXPECT_EQ(QVFile::allLinesWithFileName("secret", "dat", true), (Lines{"x", "y"}));
  EXPECT_EQ(QVFile::allLinesWithFileName("missing", "txt"), std::nullopt);
  EXPECT_EQ(QVFile::allLinesWithFileName("bad", "txt"), std::nullopt);
}

// The number has to be changed here whenever the version in the bundle changes.
TEST(ResourceLines, AppVersionComesFromTheBundle) { EXPECT_EQ(QVFile::appVersion(), "5.6.1"); }

TEST(Directories, TouchMakesMissingFoldersAndLeavesFilesAlone) {
  testsupport::TempDir dir;
  // None of the three folders exists yet, so the parents have to be made as well.
  NSFileManagerTools::touchDirectoryAtPath(dir.file("a/b/c"));
  EXPECT_TRUE(fnd::FileManager::isDirectory(dir.file("a/b/c")));
  writeFile(dir.file("f"), bytesOf("keep"));
  // The path is already taken by a file. The call must not replace it with a folder, and it
  // reports nothing.
  NSFileManagerTools::touchDirectoryAtPath(dir.file("f"));
  EXPECT_EQ(readFile(dir.file("f")), bytesOf("keep"));
}

TEST(UrlQuery, SplitsPairsAndDropsTheQuery) {
  // Each pair tests one rule: a key given twice, an escaped space, a key without a value, a second
  // equals sign, an escape that is not text, a plus sign, and a fragment behind the query.
  const fnd::URL url = *fnd::URL::parse("http://h.example/p/q?a=1&b=x%20y&c&d=1=2&e=%FF&f=a+b&a=2#frag");
  const fnd::Dictionary info = NSURLTools::queryInfo(url);
  // The key appears first with 1 and at the end with 2; the later value replaces the earlier one.
  EXPECT_EQ(info.get("a"), Value("2"));
  EXPECT_EQ(info.get("b"), Value("x y"));
  // A part that does not split into exactly one key and one value is left out: "c" has no equals
  // sign and "d=1=2" has two.
  EXPECT_FALSE(info.contains("c"));
  EXPECT_FALSE(info.contains("d"));
  // The lone byte FF does not decode to valid UTF-8, so the value is kept as it was written
  // instead of being lost.
  EXPECT_EQ(info.get("e"), Value("%FF"));
  // A plus sign is not turned into a space; only percent escapes are decoded.
  EXPECT_EQ(info.get("f"), Value("a+b"));
  // Only the part from the question mark up to the fragment is taken out, so "#frag" stays.
  EXPECT_EQ(NSURLTools::baseStringWithoutQuery(url), "http://h.example/p/q#frag");
  const fnd::URL plain = *fnd::URL::parse("http://h.example/p");
  EXPECT_TRUE(NSURLTools::queryInfo(plain).empty());
  EXPECT_EQ(NSURLTools::baseStringWithoutQuery(plain), "http://h.example/p");
}
