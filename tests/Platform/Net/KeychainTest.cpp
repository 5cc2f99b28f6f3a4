/*
 * Covers the stores for secrets and the certificate code: the keychain file, certificate parsing,
 * stored credentials, trust evaluation, and how the shared stores follow the app home. Keychain
 * tests use a file in a temporary folder and look at status codes, file modes and what a second
 * instance reads back. The credential tests put their own keychain under the shared storage and
 * take it away afterwards. The last test swaps app homes beneath the shared objects, so it resets
 * the cookie jar before and after.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "Platform/Foundation/Crypto.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Net/Certificate.h"
#include "Platform/Net/CredentialStorage.h"
#include "Platform/Net/Keychain.h"
#include "Platform/Net/Trust.h"
#include "Platform/Net/CookieStorage.h"
#include "tests/support/TempAppHome.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestSupport.h"

namespace {

using net::Keychain;

fnd::Bytes bytes(const std::string& s) { return fnd::Bytes(s.begin(), s.end()); }

// Keeps the nine permission bits. The struct starts zeroed, so a path that does not exist gives 0,
// which matches neither 0600 nor 0700.
unsigned modeOf(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 0777;
}

TEST(Keychain, GenericPasswordsWithThePlatformsStatusCodes) {
  testsupport::TempDir dir;
  // The Keychains folder does not exist yet; the first add has to create it, and its mode is
  // checked below.
  std::string file = dir.file("Keychains/keychain.json");
  Keychain kc(file);
  fnd::Bytes out;
  // A keychain whose file has not been written yet answers "not found", as an empty one would.
  EXPECT_EQ(net::kErrSecItemNotFound, kc.copyGenericPassword("svc", "alice", &out));
  EXPECT_EQ(net::kErrSecSuccess, kc.addGenericPassword("svc", "alice", bytes("s3cret")));
  // Adding never overwrites: this call is refused and the copy below still finds "s3cret".
  // Changing a value is left to updateGenericPassword, which in turn creates nothing, as the call
  // for carol shows.
  EXPECT_EQ(net::kErrSecDuplicateItem, kc.addGenericPassword("svc", "alice", bytes("other")));
  EXPECT_EQ(net::kErrSecSuccess, kc.addGenericPassword("svc", "bob", bytes("b")));
  EXPECT_EQ(net::kErrSecSuccess, kc.copyGenericPassword("svc", "alice", &out));
  EXPECT_EQ(bytes("s3cret"), out);
  EXPECT_EQ(net::kErrSecItemNotFound, kc.updateGenericPassword("svc", "carol", bytes("x")));
  EXPECT_EQ(net::kErrSecSuccess, kc.updateGenericPassword("svc", "alice", bytes("new")));
  std::vector<std::string> accounts;
  EXPECT_EQ(net::kErrSecSuccess, kc.copyAccounts("svc", &accounts));
  EXPECT_EQ((std::vector<std::string>{"alice", "bob"}), accounts);
  EXPECT_EQ(net::kErrSecSuccess, kc.deleteGenericPassword("svc", "bob"));
  EXPECT_EQ(net::kErrSecItemNotFound, kc.deleteGenericPassword("svc", "bob"));
  EXPECT_EQ(net::kErrSecParam, kc.addGenericPassword("", "x", bytes("x")));

  // Owner-only file in an owner-only folder, read back by a new instance.
  EXPECT_EQ(0600u, modeOf(file));
  EXPECT_EQ(0700u, modeOf(dir.file("Keychains")));
  Keychain again(file);
  EXPECT_EQ(net::kErrSecSuccess, again.copyGenericPassword("svc", "alice", &out));
  EXPECT_EQ(bytes("new"), out);
}

TEST(Keychain, CertificateItems) {
  testsupport::TempDir dir;
  Keychain kc(dir.file("kc.json"));
  std::vector<net::CertificateRef> certs;
  // Having no certificates is reported as "not found", and the list stays empty.
  EXPECT_EQ(net::kErrSecItemNotFound, kc.copyAllCertificates(&certs));
  EXPECT_TRUE(certs.empty());
  auto ca = net::Certificate::fromDER(testsupport::testCertificateBytes("ca.der"));
  ASSERT_TRUE(ca);
  EXPECT_EQ("RUXI Test CA", ca->subjectSummary());
  EXPECT_EQ(net::kErrSecSuccess, kc.addCertificate(*ca));
  EXPECT_EQ(net::kErrSecDuplicateItem, kc.addCertificate(*ca));
  EXPECT_EQ(net::kErrSecSuccess, kc.copyAllCertificates(&certs));
  ASSERT_EQ(1u, certs.size());
  EXPECT_TRUE(certs[0]->isEqual(*ca));
  // Bytes that are not one certificate make none.
  EXPECT_FALSE(net::Certificate::fromDER(bytes("not a certificate")));
  auto der = testsupport::testCertificateBytes("ca.der");
  // One spare byte behind a good certificate is enough for a refusal, so the parser has to use up
  // its whole input.
  der.push_back(0);
  EXPECT_FALSE(net::Certificate::fromDER(der));
}

// A certificate's DER and its PEM form read alike, bytes kept as they are:
// with an encoding that is not the canonical one (the outer length in three
// bytes, "83 00 02 fe", where two do) a re-encoded PEM reading would hold
// other bytes and another digest, and a pin would tell the two forms apart.
TEST(Keychain, ACertificateReadsAlikeFromDerAndFromPem) {
  const fnd::Bytes canonical = testsupport::testCertificateBytes("ca.der");
  ASSERT_GT(canonical.size(), 4u);
  ASSERT_EQ(canonical[1], 0x82);
  // Replaces the tag and the 0x82 with 30 83 00 and keeps the two old length bytes: 30 82 02 fe
  // becomes 30 83 00 02 fe. The length has the same value, but the certificate is one byte longer.
  // This works only for a two-byte length, hence the check on 0x82 above.
  fnd::Bytes stretched = {0x30, 0x83, 0x00};
  stretched.insert(stretched.end(), canonical.begin() + 2, canonical.end());
  for (const fnd::Bytes& der : {canonical, stretched}) {
    auto fromDer = net::Certificate::fromDER(der);
    ASSERT_TRUE(fromDer);
    EXPECT_EQ(fromDer->der(), der);
    const std::string base64 = fnd::base64Encode(der);
    // Text before the BEGIN line has to be skipped, as PEM files often carry notes there.
    std::string pem = "junk before\n-----BEGIN CERTIFICATE-----\n";
    // PEM puts 64 characters on a line; substr stops at the end of the text, so the last line may
    // be shorter.
    for (size_t at = 0; at < base64.size(); at += 64) pem += base64.substr(at, 64) + "\n";
    pem += "-----END CERTIFICATE-----\n";
    auto fromPem = net::Certificate::fromPEM(pem);
    ASSERT_TRUE(fromPem);
    EXPECT_EQ(fromPem->der(), der);
    EXPECT_EQ(fromPem->sha256Hex(), fromDer->sha256Hex());
    EXPECT_TRUE(fromPem->isEqual(*fromDer));
    EXPECT_EQ(fromPem->subjectSummary(), fromDer->subjectSummary());
  }
  // A subject whose common name holds a line break (a fuzzing finding): the summary is one line.
  const auto found =
      fnd::FileManager::readFile(testsupport::sourceDir() + "/fuzz/regressions/certificate/subject-with-a-line-break");
  ASSERT_TRUE(found);
  auto broken = net::Certificate::fromDER(*found);
  ASSERT_TRUE(broken);
  // The length 3 is given because the set contains a NUL; built from the bare literal, the string
  // would end there and NUL would not be searched for.
  EXPECT_EQ(broken->subjectSummary().find_first_of(std::string("\n\r\0", 3)), std::string::npos)
      << broken->subjectSummary();
  EXPECT_FALSE(broken->subjectSummary().empty());
  // "AAAA" is proper base64 for three zero bytes, so this gets past the decoding and fails because
  // those bytes are no certificate.
  EXPECT_FALSE(net::Certificate::fromPEM("-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n"));
  EXPECT_FALSE(net::Certificate::fromPEM("no certificate"));
}

TEST(Keychain, ADamagedFileIsSetAsideNotFatal) {
  testsupport::TempDir dir;
  std::string file = dir.file("kc.json");
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // keychain opens the file.
  std::ofstream(file) << "{{{ damaged";
  Keychain kc(file);
  fnd::Bytes out;
  EXPECT_EQ(net::kErrSecItemNotFound, kc.copyGenericPassword("svc", "a", &out));
  // The damaged file counts as an empty keychain, and adding works straight away. The old file
  // must then be found beside it under the ".damaged" suffix.
  EXPECT_EQ(net::kErrSecSuccess, kc.addGenericPassword("svc", "a", bytes("1")));
  std::ifstream aside(file + ".damaged");
  EXPECT_TRUE(aside.good());
}

// Puts a keychain of its own under the process-wide credential storage. dir_ comes before
// keychain_ because the file path is taken from it. TearDown has to detach the keychain, since it
// dies with this object while the shared storage lives on and would keep a dangling pointer.
class CredentialStorageTest : public ::testing::Test {
 protected:
  testsupport::TempDir dir_;
  Keychain keychain_{dir_.file("kc.json")};
  net::URLCredentialStorage& storage_ = net::URLCredentialStorage::shared();
  void SetUp() override { storage_.setKeychainForTesting(&keychain_); }
  void TearDown() override { storage_.setKeychainForTesting(nullptr); }
};

TEST_F(CredentialStorageTest, SessionAndPermanentCredentials) {
  auto space = net::URLProtectionSpace::make("api.example.com", 443, "https", "Realm");
  auto session = net::URLCredential::make("alice", "pw1", net::URLCredentialPersistence::ForSession);
  auto permanent = net::URLCredential::make("bob", "pw2", net::URLCredentialPersistence::Permanent);
  auto none = net::URLCredential::make("carol", "pw3", net::URLCredentialPersistence::None);
  storage_.setCredential(session, space);
  // Persistence None is accepted here but nothing is kept, so two credentials are found below and
  // not three.
  storage_.setCredential(none, space);
  // Making a credential the default also stores it; bob is never passed to setCredential.
  storage_.setDefaultCredential(permanent, space);
  auto all = storage_.credentialsForProtectionSpace(*space);
  EXPECT_EQ(2u, all.size());
  EXPECT_EQ(0u, all.count("carol"));
  ASSERT_TRUE(storage_.defaultCredentialForProtectionSpace(*space));
  EXPECT_EQ("bob", storage_.defaultCredentialForProtectionSpace(*space)->user());
  // Another port, realm or protocol is another space.
  EXPECT_TRUE(
      storage_.credentialsForProtectionSpace(*net::URLProtectionSpace::make("api.example.com", 80, "http", "Realm"))
          .empty());
  EXPECT_TRUE(
      storage_.credentialsForProtectionSpace(*net::URLProtectionSpace::make("api.example.com", 443, "https", "Other"))
          .empty());

  // A new launch keeps the permanent one (and the default) only.
  storage_.resetForTesting();
  // The reset forgets what was held in memory: alice was for the session and is gone, while bob
  // and his place as default come back from the keychain.
  all = storage_.credentialsForProtectionSpace(*space);
  ASSERT_EQ(1u, all.size());
  EXPECT_EQ("pw2", all.at("bob")->password());
  ASSERT_TRUE(storage_.defaultCredentialForProtectionSpace(*space));
  EXPECT_EQ("bob", storage_.defaultCredentialForProtectionSpace(*space)->user());

  storage_.removeCredential(permanent, space);
  EXPECT_FALSE(storage_.defaultCredentialForProtectionSpace(*space));
  // A second reset shows that the removal reached the keychain too, and not just the copy in
  // memory.
  storage_.resetForTesting();
  EXPECT_TRUE(storage_.credentialsForProtectionSpace(*space).empty());
  EXPECT_EQ(0600u, modeOf(dir_.file("kc.json")));
}

TEST_F(CredentialStorageTest, ProxySpacesAndTheFirstCredentialAsDefault) {
  auto proxy = net::URLProtectionSpace::makeProxy("proxy.local", 3128, net::kProtectionSpaceProxyHTTP, "");
  auto server = net::URLProtectionSpace::make("proxy.local", 3128, "http", "");
  auto c = net::URLCredential::make("p", "q", net::URLCredentialPersistence::ForSession);
  storage_.setCredential(c, proxy);
  EXPECT_TRUE(proxy->isProxy());
  // No default was set, so the one stored credential serves as the default. The server space has
  // the same host and port but gets nothing, because a proxy is a space of its own.
  ASSERT_TRUE(storage_.defaultCredentialForProtectionSpace(*proxy));
  EXPECT_FALSE(storage_.defaultCredentialForProtectionSpace(*server));
  EXPECT_EQ(1u, storage_.allCredentials().size());
  // Looks for the password with its closing quote, as a lone "q" could turn up elsewhere in the
  // text.
  EXPECT_EQ(std::string::npos, c->description().find("q\""));
  EXPECT_NE(std::string::npos, c->description().find("<redacted>"));
  storage_.removeCredential(c, proxy);
}

class TrustTest : public ::testing::Test {
 protected:
  net::CertificateRef server_ = net::Certificate::fromDER(testsupport::testCertificateBytes("server.der"));
  net::CertificateRef ca_ = net::Certificate::fromDER(testsupport::testCertificateBytes("ca.der"));
  net::CertificateRef other_ = net::Certificate::fromDER(testsupport::testCertificateBytes("other-ca.der"));

  // Evaluates the test server's certificate for one host. With no anchors the setter is not called
  // at all, and a date of 0 leaves the verify date alone. The 0 expected from evaluate means that
  // the call worked; the verdict is in r, which starts as Invalid so that an unwritten result
  // would show.
  net::TrustResult evaluate(const std::string& host, std::vector<net::CertificateRef> anchors, bool only = true,
                            double date = 0) {
    auto t = net::Trust::makeForSSL({server_}, host);
    if (!anchors.empty()) {
      EXPECT_EQ(0, t->setAnchorCertificates(anchors));
    }
    t->setAnchorCertificatesOnly(only);
    if (date > 0) t->setVerifyDate(date);
    net::TrustResult r = net::TrustResult::Invalid;
    EXPECT_EQ(0, t->evaluate(&r));
    return r;
  }
};

TEST_F(TrustTest, TheAddedAnchorDecides) {
  ASSERT_TRUE(server_ && ca_ && other_);
  // Only added anchors count here and none was added, so the chain has nothing to end in.
  EXPECT_EQ(net::TrustResult::RecoverableTrustFailure, evaluate("127.0.0.1", {}));
  EXPECT_EQ(net::TrustResult::Unspecified, evaluate("127.0.0.1", {ca_}));
  EXPECT_EQ(net::TrustResult::Unspecified, evaluate("localhost", {ca_}));
  // Letting other anchors count as well must not switch off the added one.
  EXPECT_EQ(net::TrustResult::Unspecified, evaluate("localhost", {ca_}, false));
  EXPECT_EQ(net::TrustResult::RecoverableTrustFailure, evaluate("wrong.example", {ca_}));
  EXPECT_EQ(net::TrustResult::RecoverableTrustFailure, evaluate("127.0.0.1", {other_}));
  EXPECT_EQ(net::TrustResult::Unspecified, evaluate("", {ca_}));  // no name to check
  // The same host and anchor passed above; the verify date far in the future is what makes this
  // one fail.
  EXPECT_EQ(net::TrustResult::RecoverableTrustFailure, evaluate("127.0.0.1", {ca_}, true, 4102444800.0 * 2));
  EXPECT_TRUE(net::trustResultIsTrusted(net::TrustResult::Proceed));
  EXPECT_FALSE(net::Trust::makeForSSL({}, "x"));
}

// Uses the same shared objects under two app homes, one after the other. They must follow the
// current home and not hold on to the first file they opened, or data from the first home would
// appear in the second.
TEST(AppHomeStores, EachAppHomeHasItsOwnKeychainCookiesAndCredentials) {
  auto space = net::URLProtectionSpace::make("h", 443, "https", "r");
  auto& jar = net::HTTPCookieStorage::shared();
  jar.resetForTesting();
  jar.setStorageFile("");
  jar.setCookieAcceptPolicy(net::HTTPCookieAcceptPolicy::Always);
  std::string first;
  {
    testsupport::TempAppHome home;
    first = home.path();
    EXPECT_EQ(net::kErrSecSuccess, Keychain::shared().addGenericPassword("svc", "a", bytes("1")));
    // Permanent persistence sends this credential to the home's keychain, so its absence under the
    // other home says something about the files too.
    net::URLCredentialStorage::shared().setCredential(
        net::URLCredential::make("u", "p", net::URLCredentialPersistence::Permanent), space);
    // The expiry date makes this more than a session cookie, so it is written to the file whose
    // mode is checked below.
    jar.setCookie(net::HTTPCookie::make({.name = "p", .value = "v", .domain = "h", .expiresDate = 4e9}));
    EXPECT_EQ(0600u, modeOf(home.path() + "/Library/Keychains/keychain.json"));
    EXPECT_EQ(0600u, modeOf(home.path() + "/Library/Cookies/Cookies.json"));
    EXPECT_EQ(1u, jar.cookies().size());
  }
  testsupport::TempAppHome other;
  fnd::Bytes out;
  EXPECT_EQ(net::kErrSecItemNotFound, Keychain::shared().copyGenericPassword("svc", "a", &out));
  EXPECT_TRUE(net::URLCredentialStorage::shared().credentialsForProtectionSpace(*space).empty());
  EXPECT_TRUE(jar.cookies().empty());
  // The jar is shared by the whole process, so its state is cleared for whatever test runs next.
  jar.resetForTesting();
}

}  // namespace
