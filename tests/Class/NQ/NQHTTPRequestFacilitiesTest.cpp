// Class facilities that need no server: user agent, dates, Base64,
// Content-Type, expiry, session cookies and credential stores, bandwidth
// windows, MIME types, copying and the HEAD twin, body collection.
#include <random>
#include <vector>

#include "Class/RUXI-network/NQ/NQFormDataRequest.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/Locale.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Net/Charsets.h"
#include "Platform/Net/HTTPCookie.h"
#include "Platform/Net/Reachability.h"
#include "tests/Class/NQ/NQTestSupport.h"

using namespace nqtest;

namespace {

class NQFacilitiesTest : public NQFixture {
 protected:
  void TearDown() override {
    fnd::Device::resetForTesting();
    fnd::Locale::setCurrentIdentifier("zh_CN");
    fnd::Bundle::main().setResourcePath("");
    NQHTTPRequest::setDefaultUserAgentString(std::nullopt);
    NQHTTPRequest::setMaxBandwidthPerSecond(0);
    NQFixture::TearDown();
  }
};

NQCookieRef cookie(const std::string& name, const std::string& value, const std::string& path) {
  net::HTTPCookie::Properties p;
  p.name = name;
  p.value = value;
  p.domain = "example.com";
  p.path = path;
  return net::HTTPCookie::make(p);
}

}  // namespace

TEST_F(NQFacilitiesTest, UserAgentIsBuiltOnceFromTheBundleAndDevice) {
  testsupport::TempDir resources;
  int bundles = 0;
  auto useInfo = [&](fnd::Dictionary info) {
    // A folder of its own per bundle: the bundle keeps what it read per folder.
    std::string folder = resources.file(std::to_string(++bundles));
    ASSERT_TRUE(fnd::FileManager::createDirectory(folder, true));
    ASSERT_TRUE(fnd::writePropertyListFile(folder + "/Info.plist", fnd::Value(std::move(info))));
    fnd::Bundle::main().setResourcePath(folder);
    NQHTTPRequest::setDefaultUserAgentString(std::nullopt);
  };
  fnd::DeviceFacts facts;
  facts.machine = "iPhone8,1";
  fnd::Device::setCurrentForTesting(facts);

  struct Case {
    const char* version;  // nullptr: absent
    const char* locale;
    std::string expected;
  };
  const Case cases[] = {
      {"5.3.1", "zh_CN", "RUXI 5.3.1.0 (iPhone; iOS 9.3.2; zh_CN ; iPhone8,1)"},
      {"5.2", "en_US", "RUXI 5.2.0 (iPhone; iOS 9.3.2; zh_CN ; iPhone8,1)"},
      {"0", "zh_TW", "RUXI 0 (iPhone; iOS 9.3.2; zh_TW ; iPhone8,1)"},
      {nullptr, "zh_CN", "RUXI 0 (iPhone; iOS 9.3.2; zh_CN ; iPhone8,1)"},
  };
  for (const Case& c : cases) {
    fnd::Dictionary info{{"CFBundleDisplayName", "RUXI"}};
    if (c.version) info.set("CFBundleShortVersionString", c.version);
    useInfo(info);
    fnd::Locale::setCurrentIdentifier(c.locale);
    EXPECT_EQ(NQHTTPRequest::defaultUserAgentString().value_or("nil"), c.expected);
  }
  // Built once: later changes do not show until the stored text is dropped.
  fnd::Locale::setCurrentIdentifier("zh_TW");
  EXPECT_EQ(NQHTTPRequest::defaultUserAgentString().value_or("nil"), cases[3].expected);

  // Without an application name there is no user agent, and nothing is stored.
  useInfo(fnd::Dictionary{{"CFBundleShortVersionString", "1.0"}});
  EXPECT_FALSE(NQHTTPRequest::defaultUserAgentString());
  useInfo(fnd::Dictionary{{"CFBundleName", "R"}, {"CFBundleShortVersionString", "1.0"}});
  EXPECT_TRUE(NQHTTPRequest::defaultUserAgentString());

  // A request's own agent, else the default, unless a header was set.
  auto request = NQHTTPRequest::requestWithURL(url("http://127.0.0.1/"));
  request->setUserAgentString("Mine/1");
  request->buildRequestHeaders();
  EXPECT_EQ(NQHTTPRequest::headerValue(request->requestHeaders(), "User-Agent"), "Mine/1");
  auto headered = NQHTTPRequest::requestWithURL(url("http://127.0.0.1/"));
  headered->addRequestHeaderValue("user-agent", "Header/2");
  headered->setUserAgentString("Mine/1");
  headered->buildRequestHeaders();
  EXPECT_EQ(NQHTTPRequest::headerValue(headered->requestHeaders(), "User-Agent"), "Header/2");
}

TEST_F(NQFacilitiesTest, RFC1123Dates) {
  EXPECT_EQ(NQHTTPRequest::dateFromRFC1123String("Sun, 06 Nov 1994 08:49:37 GMT").value_or(0), 784111777.0);
  EXPECT_EQ(NQHTTPRequest::dateFromRFC1123String("06 Nov 1994 08:49 GMT").value_or(0), 784111740.0);
  EXPECT_FALSE(NQHTTPRequest::dateFromRFC1123String("Sunday, 06-Nov-94 08:49:37 GMT"));
  EXPECT_FALSE(NQHTTPRequest::dateFromRFC1123String(""));
}

TEST_F(NQFacilitiesTest, Base64) {
  EXPECT_EQ(NQHTTPRequest::base64forData({}), "");
  EXPECT_EQ(NQHTTPRequest::base64forData({0x41}), "QQ==");
  EXPECT_EQ(NQHTTPRequest::base64forData({'f', 'o', 'o', 'b', 'a', 'r'}), "Zm9vYmFy");
  EXPECT_EQ(NQHTTPRequest::base64forData({0xfb, 0xff}), "+/8=");
}

namespace {

struct ContentTypeCase {
  std::string contentType;
  std::string mime;
  std::string encoding;  // "keep": left as it was
};

// The type is the text before the first ";" (none when the value starts with
// a parameter); the encoding is the first "charset" parameter's, names matched
// without regard to case, values trimmed and unquoted, ";" inside quotes kept.
const std::vector<ContentTypeCase>& contentTypeCases() {
  static const std::vector<ContentTypeCase> cases = {
      {"text/html; charset=utf-8", "text/html", "UTF-8"},
      {"text/html", "text/html", "keep"},
      {"  text/plain  ", "text/plain", "keep"},
      {"text/html; charset=x-unknown", "text/html", "keep"},
      {"application/json;charset=GBK;q=1", "application/json", "GBK"},
      {"text/xml; format=flowed", "text/xml", "keep"},
      {"", "none", "keep"},
      {"; charset=utf-8", "", "UTF-8"},
      {std::string(";\0", 2), "", "keep"},
      {" ; ", "", "keep"},
      {";;charset=latin1", "", "ISO-8859-1"},
      {"text/html; Charset=\"UTF-8\"", "text/html", "UTF-8"},
      {"text/html; charset = gbk ", "text/html", "GBK"},
      {"text/html; xcharset=gbk", "text/html", "keep"},
      {"text/html; charset=", "text/html", "keep"},
      {"text/html; charset; charset=gbk", "text/html", "keep"},
      {"a/b; charset=utf-8; charset=gbk", "a/b", "UTF-8"},
      {"a/b; charset=x-unknown; charset=gbk", "a/b", "keep"},
      {"a/b; q=\"x;charset=gbk\"; charset=big5", "a/b", "Big5"},
      {"a/b; q=\"x; charset=gbk", "a/b", "keep"},
      // Without ";" the whole value is the type (Python's email package
      // reads such a value as a parameter; it is left out of the comparison).
      {"charset=utf-8", "charset=utf-8", "keep"},
  };
  return cases;
}

void parseContentType(const std::string& contentType, std::string* mime, std::string* encoding) {
  *mime = "none";
  *encoding = "keep";
  NQHTTPRequest::parseMimeTypeAndResponseEncodingFromContentType(mime, encoding, contentType);
}

}  // namespace

TEST_F(NQFacilitiesTest, ContentTypeParsing) {
  for (const ContentTypeCase& c : contentTypeCases()) {
    std::string mime, encoding;
    parseContentType(c.contentType, &mime, &encoding);
    EXPECT_EQ(mime, c.mime) << c.contentType;
    EXPECT_EQ(encoding, c.encoding) << c.contentType;
  }
}

// The table's values and random ones made of the pieces below read as
// Python's email package reads them (the type as the first parameter it
// lists, the charset as its get_param gives it).
TEST_F(NQFacilitiesTest, ContentTypeParsingAgreesWithPythonsEmailPackage) {
  std::vector<std::string> values;
  for (const ContentTypeCase& c : contentTypeCases()) {
    if (c.contentType.substr(0, c.contentType.find(';')).find('=') == std::string::npos)
      values.push_back(c.contentType);
  }
  const std::vector<std::string> types = {"text/html", "Text/HTML", "", " ", "application/json ", "\ttext/plain"};
  const std::vector<std::string> parameters = {"charset=utf-8",
                                               " Charset = GBK ",
                                               "charset=\"big5\"",
                                               "charset=x-unknown",
                                               "charset=",
                                               "q=1",
                                               "q=\"a;charset=gbk\"",
                                               "xcharset=gbk",
                                               "charset",
                                               "",
                                               " ",
                                               "\"\"",
                                               "charset=\"latin1",
                                               "CHARSET=Shift_JIS"};
  std::mt19937 random(20261216);
  for (int round = 0; round < 300; ++round) {
    std::string value = types[std::uniform_int_distribution<size_t>(0, types.size() - 1)(random)];
    const int count = std::uniform_int_distribution<int>(0, 4)(random);
    for (int k = 0; k < count; ++k)
      value += ";" + parameters[std::uniform_int_distribution<size_t>(0, parameters.size() - 1)(random)];
    values.push_back(value);
  }

  testsupport::TempDir dir;
  std::string inputs;
  for (const std::string& value : values) {
    static const char kDigits[] = "0123456789abcdef";
    for (unsigned char c : value) inputs += {kDigits[c >> 4], kDigits[c & 15]};
    inputs += "\n";
  }
  ASSERT_TRUE(fnd::FileManager::writeFile(dir.file("inputs.txt"), inputs, true));
  const std::string script =
      "import json, sys\n"
      "from email.message import Message\n"
      "for line in open(sys.argv[1]):\n"
      "    m = Message()\n"
      "    m['Content-Type'] = bytes.fromhex(line.strip()).decode('latin-1')\n"
      "    print(json.dumps([m.get_params(header='content-type')[0][0], m.get_param('charset', "
      "header='content-type')]))\n";
  ASSERT_TRUE(fnd::FileManager::writeFile(dir.file("read.py"), script, true));
  std::string out;
  ASSERT_EQ(0, testsupport::runCommand("python3 " + dir.file("read.py") + " " + dir.file("inputs.txt"), &out));
  const auto lines = fnd::split(out, "\n");
  ASSERT_GE(lines.size(), values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    const fnd::Value python = fnd::parseJson(lines[i]);
    ASSERT_TRUE(python.isArray()) << lines[i];
    std::string mime, encoding;
    parseContentType(values[i], &mime, &encoding);
    if (!values[i].empty()) {
      EXPECT_EQ(mime, python[size_t{0}].string()) << values[i];
    }
    std::string expected = "keep";
    if (python[size_t{1}].isString()) expected = net::canonicalCharsetName(python[size_t{1}].string()).value_or("keep");
    EXPECT_EQ(encoding, expected) << values[i];
  }
}

TEST_F(NQFacilitiesTest, ExpiryFromMaxAgeOrExpires) {
  auto request = NQHTTPRequest::requestWithURL(url("http://127.0.0.1/"));
  const double now = fnd::now();
  request->setResponseHeaders({{"Cache-Control", "public, max-age=600"}});
  EXPECT_DOUBLE_EQ(NQHTTPRequest::expiryDateForRequestMaxAge(*request, 0).value_or(0), now + 600);
  EXPECT_DOUBLE_EQ(NQHTTPRequest::expiryDateForRequestMaxAge(*request, 30).value_or(0), now + 30);
  request->setResponseHeaders({{"Cache-Control", "max-age=0"}, {"Expires", "Sun, 06 Nov 1994 08:49:37 GMT"}});
  EXPECT_EQ(NQHTTPRequest::expiryDateForRequestMaxAge(*request, 0).value_or(0), 784111777.0);
  request->setResponseHeaders({{"Content-Type", "text/plain"}});
  EXPECT_FALSE(NQHTTPRequest::expiryDateForRequestMaxAge(*request, 0));
}

TEST_F(NQFacilitiesTest, SessionCookiesReplaceOnlyTheSameCookie) {
  NQHTTPRequest::setSessionCookies(std::vector<NQCookieRef>{});
  NQHTTPRequest::addSessionCookie(cookie("a", "1", "/"));
  NQHTTPRequest::addSessionCookie(cookie("b", "1", "/"));
  NQHTTPRequest::addSessionCookie(cookie("a", "2", "/"));
  NQHTTPRequest::addSessionCookie(cookie("a", "3", "/other"));
  auto list = NQHTTPRequest::sessionCookies();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0]->name(), "b");
  EXPECT_EQ(list[1]->value(), "2");
  EXPECT_EQ(list[2]->path(), "/other");

  // Replacing the list deletes the old session cookies from the shared store.
  auto& store = net::HTTPCookieStorage::shared();
  store.setCookie(list[0]);
  ASSERT_EQ(store.cookies().size(), 1u);
  NQHTTPRequest::setSessionCookies(std::nullopt);
  EXPECT_TRUE(store.cookies().empty());
  EXPECT_TRUE(NQHTTPRequest::sessionCookies().empty());
}

TEST_F(NQFacilitiesTest, SessionCredentialsAreFoundByURLRealmAndUser) {
  NQHTTPRequest::clearSession();
  auto record = [](const std::string& u, const std::string& user, std::optional<std::string> realm = std::nullopt) {
    auto r = std::make_shared<NQSessionCredentialsRecord>();
    r->credentials = std::make_shared<fnd::Dictionary>(
        fnd::Dictionary{{kNQAuthenticationUsername, user}, {kNQAuthenticationPassword, "pw"}});
    r->url = fnd::URL::parse(u);
    r->authenticationScheme = "Basic";
    r->authenticationRealm = std::move(realm);
    return r;
  };
  auto close = record("http://h.example:8080/other", "close");
  auto exact = record("http://h.example:8080/path", "exact");
  auto otherPort = record("http://h.example:9090/path", "port");
  NQHTTPRequest::storeAuthenticationCredentialsInSessionStore(otherPort);
  NQHTTPRequest::storeAuthenticationCredentialsInSessionStore(close);
  NQHTTPRequest::storeAuthenticationCredentialsInSessionStore(exact);

  auto request = NQHTTPRequest::requestWithURL(url("http://h.example:8080/path"));
  EXPECT_EQ(request->findSessionAuthenticationCredentials(), exact);
  auto elsewhere = NQHTTPRequest::requestWithURL(url("http://h.example:8080/third"));
  EXPECT_EQ(elsewhere->findSessionAuthenticationCredentials(), close);
  auto noPort = NQHTTPRequest::requestWithURL(url("http://h.example/path"));
  EXPECT_EQ(noPort->findSessionAuthenticationCredentials(), nullptr);
  // With its own user name and password, only a record with the same ones fits.
  request->setUsername("close");
  request->setPassword("pw");
  EXPECT_EQ(request->findSessionAuthenticationCredentials(), close);

  // Storing a record with credentials already held replaces that record.
  auto replacement = record("http://h.example:8080/path", "exact");
  replacement->credentials = exact->credentials;
  NQHTTPRequest::storeAuthenticationCredentialsInSessionStore(replacement);
  auto store = NQHTTPRequest::sessionCredentialsStore();
  ASSERT_EQ(store.size(), 3u);
  EXPECT_EQ(store.back(), replacement);

  // Removal goes by identity: an equal but distinct dictionary removes nothing.
  NQHTTPRequest::removeAuthenticationCredentialsFromSessionStore(
      std::make_shared<fnd::Dictionary>(*close->credentials));
  EXPECT_EQ(NQHTTPRequest::sessionCredentialsStore().size(), 3u);
  NQHTTPRequest::removeAuthenticationCredentialsFromSessionStore(close->credentials);
  EXPECT_EQ(NQHTTPRequest::sessionCredentialsStore().size(), 2u);
  NQHTTPRequest::clearSession();
  EXPECT_TRUE(NQHTTPRequest::sessionCredentialsStore().empty());
}

TEST_F(NQFacilitiesTest, BandwidthWindows) {
  NQHTTPRequest::setMaxBandwidthPerSecond(0);
  EXPECT_FALSE(NQHTTPRequest::isBandwidthThrottled());
  // Windows are measured even without a limit.
  NQHTTPRequest::measureBandwidthUsage();
  NQHTTPRequest::incrementBandwidthUsedInLastSecond(3000);
  time_.clock().advanceBy(1.5);
  NQHTTPRequest::measureBandwidthUsage();
  // The idle sample older than the elapsed time was dropped first.
  EXPECT_EQ(NQHTTPRequest::averageBandwidthUsedPerSecond(), 3000u);

  NQHTTPRequest::setMaxBandwidthPerSecond(14800);
  EXPECT_TRUE(NQHTTPRequest::isBandwidthThrottled());
  EXPECT_EQ(NQHTTPRequest::maxUploadReadLength(), 3700u);
  NQHTTPRequest::incrementBandwidthUsedInLastSecond(14000);
  EXPECT_EQ(NQHTTPRequest::maxUploadReadLength(), 800u);
  NQHTTPRequest::incrementBandwidthUsedInLastSecond(15600);
  EXPECT_EQ(NQHTTPRequest::maxUploadReadLength(), 0u);

  NQHTTPRequest::setShouldThrottleBandwidthForWWAN(false);
  EXPECT_FALSE(NQHTTPRequest::isBandwidthThrottled());
  EXPECT_EQ(NQHTTPRequest::maxBandwidthPerSecond(), 0u);
}

TEST_F(NQFacilitiesTest, MimeTypesOfFiles) {
  testsupport::TempDir dir;
  for (const char* name : {"a.jpg", "b.png", "c.unknownext", "d"}) {
    ASSERT_TRUE(fnd::FileManager::writeFile(dir.file(name), std::string_view("x"), false));
  }
  EXPECT_EQ(NQHTTPRequest::mimeTypeForFileAtPath(dir.file("a.jpg")).value_or(""), "image/jpeg");
  EXPECT_EQ(NQHTTPRequest::mimeTypeForFileAtPath(dir.file("b.png")).value_or(""), "image/png");
  EXPECT_EQ(NQHTTPRequest::mimeTypeForFileAtPath(dir.file("c.unknownext")).value_or(""), "application/octet-stream");
  EXPECT_EQ(NQHTTPRequest::mimeTypeForFileAtPath(dir.file("d")).value_or(""), "application/octet-stream");
  EXPECT_FALSE(NQHTTPRequest::mimeTypeForFileAtPath(dir.file("missing.jpg")));
}

TEST_F(NQFacilitiesTest, CopyTakesSettingsButNotBlocksOrCachePolicy) {
  auto original = NQFormDataRequest::requestWithURL(url("http://127.0.0.1/x"));
  original->setTimeOutSeconds(42);
  original->addRequestHeaderValue("X-A", "1");
  original->setUsername("u");
  original->setCachePolicy(NQCachePolicyNoRead);
  original->setTag(7);
  original->setNumberOfTimesToRetryOnTimeout(3);
  original->setEncryptData(true);
  original->setCompletionBlock([] {});
  original->addPostValueForKey("v", "k");
  auto copy = original->copyWithZone();
  ASSERT_TRUE(std::dynamic_pointer_cast<NQFormDataRequest>(copy));
  EXPECT_EQ(copy->timeOutSeconds(), 42);
  EXPECT_EQ(NQHTTPRequest::headerValue(copy->requestHeaders(), "X-A"), "1");
  EXPECT_EQ(copy->username(), "u");
  EXPECT_EQ(copy->tag(), 7);
  EXPECT_EQ(copy->numberOfTimesToRetryOnTimeout(), 3);
  EXPECT_EQ(copy->requestMethod(), "POST");
  EXPECT_EQ(copy->cachePolicy(), 0);
  EXPECT_FALSE(copy->encryptData());

  auto twin = original->HEADRequest();
  EXPECT_EQ(twin->requestMethod(), "HEAD");
  EXPECT_EQ(twin->mainRequest(), original);
  EXPECT_EQ(twin->timeOutSeconds(), 42);
  EXPECT_EQ(twin->numberOfTimesToRetryOnTimeout(), 3);
  EXPECT_EQ(NQHTTPRequest::headerValue(twin->requestHeaders(), "X-A"), "1");
}

TEST_F(NQFacilitiesTest, BodiesAreCollectedAndMeasured) {
  testsupport::TempDir dir;
  std::string file = dir.file("big.bin");
  ASSERT_TRUE(fnd::FileManager::writeFile(file, std::string(600000, 'z'), false));
  auto request = NQHTTPRequest::requestWithURL(url("http://127.0.0.1/"));
  request->appendPostData(fnd::Bytes{});
  EXPECT_EQ(request->postBody()->size(), 0u);
  request->appendPostDataFromFile(file);
  request->appendPostData(std::string_view("tail"));
  EXPECT_EQ(request->postBody()->size(), 600004u);
  request->buildPostBody();
  EXPECT_EQ(request->postLength(), 600004u);
  EXPECT_EQ(request->requestMethod(), "POST");
  EXPECT_EQ(NQHTTPRequest::headerValue(request->requestHeaders(), "Content-Length"), "600004");
  EXPECT_FALSE(request->shouldAttemptPersistentConnection());

  // Streamed from disk, the body goes to a temporary file of the app's own tmp folder.
  auto streamed = NQHTTPRequest::requestWithURL(url("http://127.0.0.1/"));
  streamed->setShouldStreamPostDataFromDisk(true);
  streamed->appendPostData(std::string_view("abc"));
  streamed->buildPostBody();
  EXPECT_TRUE(streamed->didCreateTemporaryPostDataFile());
  EXPECT_EQ(streamed->postLength(), 3u);
  EXPECT_TRUE(fnd::hasPrefix(streamed->postBodyFilePath(), fnd::FileManager::temporaryDirectory()));
}

TEST_F(NQFacilitiesTest, MobileDataLimitFollowsReachability) {
  net::Reachability::forceStatusForTesting(net::NetworkStatus::ReachableViaWWAN);
  NQHTTPRequest::setShouldThrottleBandwidthForWWAN(true);
  EXPECT_EQ(NQHTTPRequest::maxBandwidthPerSecond(), 14800u);
  EXPECT_TRUE(NQHTTPRequest::isNetworkReachableViaWWAN());
  EXPECT_TRUE(NQHTTPRequest::isBandwidthThrottled());

  net::Reachability::forceStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
  fnd::RunLoop::main().runUntil([] { return !NQHTTPRequest::isBandwidthThrottled(); }, 5);
  EXPECT_FALSE(NQHTTPRequest::isBandwidthThrottled());

  NQHTTPRequest::setShouldThrottleBandwidthForWWAN(false);
  net::Reachability::forceStatusForTesting(std::nullopt);
  EXPECT_EQ(NQHTTPRequest::maxBandwidthPerSecond(), 0u);
}

TEST_F(NQFacilitiesTest, DescriptionsKeepSecretsOut) {
  auto request = NQHTTPRequest::requestWithURL(
      url("http://api.example/v1/x?access_token=SECRET1&p=SECRET2&client_secret=SECRET3&count=5"));
  std::string text = request->description();
  for (const char* secret : {"SECRET1", "SECRET2", "SECRET3"}) {
    EXPECT_EQ(text.find(secret), std::string::npos) << text;
  }
  EXPECT_NE(text.find("count=5"), std::string::npos) << text;

  auto withUser = NQHTTPRequest::requestWithURL(url("https://alice:SECRET4@api.example:8443/v1/x"));
  text = withUser->description();
  EXPECT_EQ(text.find("SECRET4"), std::string::npos) << text;
  EXPECT_NE(text.find("alice"), std::string::npos) << text;
}
