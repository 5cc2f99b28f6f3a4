/*
 * Checks digests, hex, Base64, UUIDs and locks against fixed vectors, round trips and a second
 * thread. Encoders are compared with known text and then decoded back, so a mistake shared by both
 * directions would still show up against the literals. Malformed input must make a decoder report
 * failure and not return partial bytes.
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "Platform/Foundation/Crypto.h"
#include "Platform/Foundation/Lock.h"

TEST(Crypto, Md5MatchesTheReferenceVectors) {
  // The last two inputs need a second 64-byte MD5 block: 62 characters leave no room for the 9
  // bytes of minimum padding, and 80 exceed one block outright.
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
  for (const auto& [in, hex] : vectors) {
    fnd::Bytes digest = fnd::md5(std::string_view(in));
    EXPECT_EQ(digest.size(), 16u);
    EXPECT_EQ(fnd::hexLower(digest), hex) << in;
    EXPECT_EQ(fnd::hexDecode(fnd::hexUpper(digest)), digest);
  }
  // A byte below 0x10 keeps its leading zero, so 0x01 becomes "01".
  EXPECT_EQ(fnd::hexUpper(fnd::Bytes{0xab, 0x01}), "AB01");
  // An odd number of digits is refused, as are characters outside the hex alphabet.
  EXPECT_FALSE(fnd::hexDecode("abc"));
  EXPECT_FALSE(fnd::hexDecode("zz"));
}

TEST(Crypto, Base64MatchesTheReferenceVectors) {
  // Lengths 0 to 6 cover each remainder modulo 3: "f" ends in two pad signs, "fo" in one, "foo" in
  // none.
  const std::pair<const char*, const char*> vectors[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, encoded] : vectors) {
    EXPECT_EQ(fnd::base64Encode(std::string_view(plain)), encoded);
    auto back = fnd::base64Decode(encoded);
    // Must stop here on failure, since the next line dereferences the result.
    ASSERT_TRUE(back) << encoded;
    EXPECT_EQ(std::string(back->begin(), back->end()), plain);
  }
  fnd::Bytes all(256);
  for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
  EXPECT_EQ(fnd::base64Decode(fnd::base64Encode(all)), all);
  EXPECT_EQ(fnd::base64Decode("Zm9v\r\nYmFy"), (fnd::Bytes{'f', 'o', 'o', 'b', 'a', 'r'}));
  // In order: length not a multiple of four, a foreign character, too much padding, data after
  // padding, and leading padding. Line breaks, by contrast, are skipped.
  for (const char* bad : {"Zm9", "Zm9v!", "Z===", "Zg=a", "=Zg="}) EXPECT_FALSE(fnd::base64Decode(bad)) << bad;
}

TEST(Crypto, UuidsAreUpperCaseVersion4AndUnique) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    std::string u = fnd::uuidString();
    // Guards the indexing below. Index 14 opens the third group and holds the version; index 19
    // opens the fourth and holds the variant, whose top bits 10 allow 8, 9, A or B.
    ASSERT_EQ(u.size(), 36u);
    EXPECT_EQ(u[14], '4');
    EXPECT_NE(std::string("89AB").find(u[19]), std::string::npos);
    EXPECT_EQ(u.find_first_not_of("0123456789ABCDEF-"), std::string::npos);
    seen.insert(u);
  }
  EXPECT_EQ(seen.size(), 200u);
}

TEST(Lock, RecursiveLockReentersAndPlainLockExcludes) {
  fnd::RecursiveLock recursive;
  {
    std::lock_guard<fnd::RecursiveLock> outer(recursive);
    std::lock_guard<fnd::RecursiveLock> inner(recursive);
    bool other = true;
    // The attempt has to come from another thread, because the owner would simply re-enter. The
    // flag starts as true so that a false can only come from tryLock, and join() makes it readable
    // here.
    std::thread([&] { other = recursive.tryLock(); }).join();
    EXPECT_FALSE(other);
  }
  EXPECT_TRUE(recursive.tryLock());
  recursive.unlock();

  fnd::Lock lock;
  lock.lock();
  bool other = true;
  std::thread([&] { other = lock.tryLock(); }).join();
  EXPECT_FALSE(other);
  lock.unlock();
  // std::unique_lock calls the standard try_lock(), so the type must offer that name besides
  // tryLock(). The guard releases the lock at the end of the test.
  std::unique_lock<fnd::Lock> guard(lock, std::try_to_lock);
  EXPECT_TRUE(guard.owns_lock());
}
