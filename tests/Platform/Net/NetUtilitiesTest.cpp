/*
 * Checks four lookups: MIME types by file extension, charset names and conversions, the choice of
 * proxies for a URL, and host reachability. The charset tests take their expected bytes from
 * Python's codecs or from a second name of the same charset, so the conversions are compared with
 * something outside the tested path. Proxy settings and reachability can be overridden for the
 * whole process. The two fixtures therefore clear those overrides after each test, and the
 * reachability tests drive the main run loop to receive their reports.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Net/Charsets.h"
#include "Platform/Net/MimeTypes.h"
#include "Platform/Net/ProxySettings.h"
#include "Platform/Net/Reachability.h"
#include "tests/support/TestSupport.h"

namespace {

// "JPG" and ".gif" are in the table to hold the lookup to ignoring case and a leading dot.
TEST(MimeTypes, ByExtensionFromTheSystemTable) {
  struct Case {
    const char* ext;
    const char* type;
  } cases[] = {{"png", "image/png"},  {"JPG", "image/jpeg"},        {"jpeg", "image/jpeg"},
               {"mp3", "audio/mpeg"}, {"json", "application/json"}, {"html", "text/html"},
               {".gif", "image/gif"}, {"webp", "image/webp"},       {"txt", "text/plain"}};
  for (const auto& c : cases) {
    auto t = net::mimeTypeForExtension(c.ext);
    ASSERT_TRUE(t) << c.ext;
    EXPECT_EQ(c.type, *t) << c.ext;
  }
  // An unknown or empty extension gives no value, not a default type, so callers have to handle
  // its absence.
  EXPECT_FALSE(net::mimeTypeForExtension("no-such-extension"));
  EXPECT_FALSE(net::mimeTypeForExtension(""));
  EXPECT_EQ("application/pdf", net::mimeTypeForPath("/tmp/a.b/Report.PDF").value_or(""));
  // The only dot here belongs to the directory "a.b", so the search for an extension must stay
  // within the last path component.
  EXPECT_FALSE(net::mimeTypeForPath("/tmp/a.b/README"));
}

TEST(Charsets, NamesAndConversions) {
  struct Case {
    const char* label;
    const char* canonical;
  } cases[] = {{"utf-8", "UTF-8"}, {"UTF8", "UTF-8"},    {"latin1", "ISO-8859-1"},   {"ISO-8859-1", "ISO-8859-1"},
               {"gbk", "GBK"},     {"gb2312", "GB2312"}, {"Shift_JIS", "Shift_JIS"}, {"big5", "Big5"}};
  for (const auto& c : cases) {
    auto n = net::canonicalCharsetName(c.label);
    ASSERT_TRUE(n) << c.label;
    EXPECT_EQ(c.canonical, *n) << c.label;
  }
  EXPECT_FALSE(net::canonicalCharsetName("x-unknown"));
  EXPECT_FALSE(net::canonicalCharsetName(""));

  // Bytes in each charset agree with Python's codecs (one run for all).
  struct Sample {
    const char* charset;
    std::string text;
  } samples[] = {{"gbk", "中文字"},       {"gb18030", "中文字"},  {"big5", "中文字"},
                 {"shift_jis", "日本語"}, {"utf-16le", "中文字"}, {"latin1", "café"}};
  // The script holds one (charset, text) pair per sample and prints one line of hex for each, in
  // the same order. For "latin1" and "café" that line is 636166e9.
  std::string script = "import sys\nfor c, t in [";
  for (const auto& x : samples) script += "('" + std::string(x.charset) + "', '" + x.text + "'),";
  script += "]: print(t.encode(c).hex())\n";
  testsupport::TempDir dir;
  FILE* f = fopen(dir.file("codecs.py").c_str(), "w");
  fputs(script.c_str(), f);
  fclose(f);
  std::string out;
  ASSERT_EQ(0, testsupport::runCommand("python3 " + dir.file("codecs.py"), &out));
  size_t start = 0;
  for (const auto& x : samples) {
    // Output lines are matched to samples by position alone, so each pass has to move start just
    // past the newline it found.
    size_t nl = out.find('\n', start);
    std::string hex = out.substr(start, nl - start);
    start = nl + 1;
    fnd::Bytes bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
      bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    // The fallbacks turn a refused conversion into a failed comparison, where reading an empty
    // optional would be undefined. Python writes no byte-order mark for "utf-16le", so the
    // converter must neither need one nor add one.
    EXPECT_EQ(x.text, net::convertToUTF8(bytes, x.charset).value_or("?")) << x.charset;
    EXPECT_EQ(bytes, net::convertFromUTF8(x.text, x.charset).value_or(fnd::Bytes{})) << x.charset;
  }
  // Refusals: 0xff can't occur in UTF-8, Latin-1 has no code for "中", and the last charset is
  // unknown even though its byte is plain ASCII.
  EXPECT_FALSE(net::convertToUTF8(fnd::Bytes{0xff, 0xfe, 0x41}, "utf-8"));
  EXPECT_FALSE(net::convertFromUTF8("中", "ISO-8859-1"));
  EXPECT_FALSE(net::convertToUTF8(fnd::Bytes{0x41}, "x-unknown"));
}

// UTF-8 text read as "UTF-8" gives what the converter gives under another name
// of the same charset ("unicode-1-1-utf-8"): valid text unchanged, a byte-order
// mark kept as the converter keeps it, anything malformed refused.
TEST(Charsets, Utf8ReadsAsTheConverterReadsIt) {
  std::mt19937 random(20261214);
  // Order matters: the first seven pieces are valid UTF-8, and the limit of 7 below relies on
  // that. Those after them are malformed on their own: a lone continuation byte, an overlong form,
  // a surrogate, a code point above U+10FFFF, a cut-off sequence and a byte UTF-8 never uses.
  const std::vector<std::vector<uint8_t>> pieces = {{'a'},
                                                    {'{'},
                                                    {0},
                                                    {0xC3, 0xA9},
                                                    {0xE4, 0xBD, 0x9C},
                                                    {0xF0, 0x9F, 0x8E, 0xB5},
                                                    {0xEF, 0xBB, 0xBF},
                                                    {0x80},
                                                    {0xC0, 0xAF},
                                                    {0xED, 0xA0, 0x80},
                                                    {0xF4, 0x90, 0x80, 0x80},
                                                    {0xE4, 0xBD},
                                                    {0xFF}};
  for (int round = 0; round < 400; ++round) {
    fnd::Bytes bytes;
    int count = std::uniform_int_distribution<int>(0, 12)(random);
    // Most rounds are valid text; the rest carry one malformed piece.
    size_t limit = round % 3 == 0 ? pieces.size() : 7;
    for (int k = 0; k < count; ++k) {
      // The distribution includes both ends, hence limit - 1. Every third round draws from the
      // whole list, so it may hold several malformed pieces or none.
      const auto& piece = pieces[std::uniform_int_distribution<size_t>(0, limit - 1)(random)];
      bytes.insert(bytes.end(), piece.begin(), piece.end());
    }
    for (const char* label : {"UTF-8", "utf8"}) {
      // Whole optionals are compared, so two refusals also count as agreement.
      EXPECT_EQ(net::convertToUTF8(bytes, "unicode-1-1-utf-8"), net::convertToUTF8(bytes, label))
          << label << " round " << round;
      // Bytes said to be their own text are what the conversion gives back.
      if (net::isUTF8AsIs(bytes.data(), bytes.size(), label)) {
        EXPECT_EQ(net::convertToUTF8(bytes, label), std::string(bytes.begin(), bytes.end())) << " round " << round;
      }
    }
    // The label decides before the bytes do: even empty or pure ASCII input must be declined under
    // a name other than UTF-8.
    EXPECT_FALSE(net::isUTF8AsIs(bytes.data(), bytes.size(), "ISO-8859-1"));
  }
}

// The teardown also runs when an ASSERT ends a test early, so forced settings can't leak into the
// next one.
class ProxySettingsTest : public ::testing::Test {
 protected:
  void TearDown() override { net::setSystemProxySettingsForTesting(std::nullopt); }
};

TEST_F(ProxySettingsTest, ProxiesForURLs) {
  net::SystemProxySettings s;
  s.httpProxy = "http://user:pw@proxy.local:3128";
  s.allProxy = "socks5://socks.local";
  s.noProxy = {".internal.example", "localhost:8080", "10.0.0.1"};
  // The proxy URL is split into host, port and user name, and a direct connection follows as the
  // second choice.
  auto http = net::proxiesForURL("http://api.example.com/v1", s);
  ASSERT_TRUE(http);
  ASSERT_EQ(2u, http->size());
  EXPECT_EQ(net::kProxyTypeHTTP, (*http)[0].type);
  EXPECT_EQ("proxy.local", (*http)[0].host);
  EXPECT_EQ(3128, (*http)[0].port);
  EXPECT_EQ("user", (*http)[0].username);
  EXPECT_EQ(net::kProxyTypeNone, (*http)[1].type);
  // No HTTPS proxy is set, so allProxy applies; its URL names no port, and 1080 is the usual one
  // for SOCKS.
  auto https = net::proxiesForURL("https://api.example.com/", s);
  EXPECT_EQ(net::kProxyTypeSOCKS, (*https)[0].type);
  EXPECT_EQ(1080, (*https)[0].port);
  // An entry with a leading dot covers the bare domain as well as its subdomains. A bypassed URL
  // gets a single direct entry.
  for (const char* direct :
       {"http://a.internal.example/", "http://internal.example/", "http://localhost:8080/", "http://10.0.0.1/x"}) {
    auto p = net::proxiesForURL(direct, s);
    ASSERT_EQ(1u, p->size()) << direct;
    EXPECT_EQ(net::kProxyTypeNone, (*p)[0].type) << direct;
  }
  // The bypass entry names port 8080, so port 9090 on the same host still goes through the proxy.
  EXPECT_EQ(2u, net::proxiesForURL("http://localhost:9090/", s)->size());
  s.noProxy = {"*"};
  EXPECT_EQ(1u, net::proxiesForURL("http://api.example.com/", s)->size());
  fnd::ErrorRef error;
  EXPECT_FALSE(net::proxiesForURL("not a url", s, &error));
  EXPECT_TRUE(error);
  EXPECT_FALSE(net::proxiesForAutoConfigurationScript("function FindProxyForURL(u, h) { return 'DIRECT'; }",
                                                      "http://a/", &error));
}

TEST_F(ProxySettingsTest, SettingsComeFromTheEnvironment) {
  setenv("http_proxy", "proxy.local:8000", 1);
  setenv("no_proxy", "a.example, b.example", 1);
  // Read before any override is forced, since forced settings take the place of the environment.
  // The proxy value is kept as written; proxiesForURL splits it later and accepts it without a
  // scheme.
  auto s = net::systemProxySettings();
  EXPECT_EQ("proxy.local:8000", s.httpProxy);
  EXPECT_EQ((std::vector<std::string>{"a.example", "b.example"}), s.noProxy);
  auto p = net::proxiesForURL("http://c.example/", s);
  EXPECT_EQ("proxy.local", (*p)[0].host);
  EXPECT_EQ(8000, (*p)[0].port);
  unsetenv("http_proxy");
  unsetenv("no_proxy");
  net::SystemProxySettings forced;
  forced.httpsProxy = "h:1";
  net::setSystemProxySettingsForTesting(forced);
  EXPECT_EQ("h:1", net::systemProxySettings().httpsProxy);
}

class ReachabilityTest : public ::testing::Test {
 protected:
  // Teardown runs before members are destroyed, so the forced status is cleared while virtual time
  // is still in place.
  testsupport::VirtualTime time_;
  void TearDown() override { net::Reachability::forceStatusForTesting(std::nullopt); }
};

TEST_F(ReachabilityTest, ReportsTheFirstStatusAndEveryChange) {
  net::Reachability::forceStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
  auto r = net::Reachability::forHostName("api.example.com");
  EXPECT_FALSE(r->lastReportedStatus());
  std::vector<net::NetworkStatus> reports;
  ASSERT_TRUE(r->startNotifier(fnd::RunLoop::main(),
                               [&](net::Reachability& x) { reports.push_back(x.currentReachabilityStatus()); }));
  // A second start is refused while the notifier is running.
  EXPECT_FALSE(r->startNotifier(fnd::RunLoop::main(), nullptr));
  // Each wait lets one report arrive before the next status is forced, which fixes the order of
  // the expected list.
  fnd::RunLoop::main().runUntil([&] { return reports.size() == 1; }, 5);
  net::Reachability::forceStatusForTesting(net::NetworkStatus::ReachableViaWWAN);
  fnd::RunLoop::main().runUntil([&] { return reports.size() == 2; }, 5);
  net::Reachability::forceStatusForTesting(net::NetworkStatus::ReachableViaWWAN);  // no change, no report
  net::Reachability::forceStatusForTesting(net::NetworkStatus::NotReachable);
  fnd::RunLoop::main().runUntil([&] { return reports.size() == 3; }, 5);
  EXPECT_EQ((std::vector<net::NetworkStatus>{net::NetworkStatus::ReachableViaWiFi, net::NetworkStatus::ReachableViaWWAN,
                                             net::NetworkStatus::NotReachable}),
            reports);
  EXPECT_EQ(net::NetworkStatus::NotReachable, r->lastReportedStatus().value());
  r->stopNotifier();
  net::Reachability::forceStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
  // The condition is never true, so the loop runs for the full second and a report sent after
  // stopNotifier would show up in the count.
  fnd::RunLoop::main().runUntil([] { return false; }, 1);
  EXPECT_EQ(3u, reports.size());
}

TEST_F(ReachabilityTest, LoopbackHostsAreReachableWithoutAForcedStatus) {
  auto r = net::Reachability::forHostName("127.0.0.1");
  EXPECT_EQ(net::NetworkStatus::ReachableViaWiFi, r->currentReachabilityStatus());
  std::optional<net::NetworkStatus> first;
  // The callback reads lastReportedStatus, so the wait ends early only if the status is stored
  // before the callback runs.
  r->startNotifier(fnd::RunLoop::main(), [&](net::Reachability& x) { first = x.lastReportedStatus(); });
  fnd::RunLoop::main().runUntil([&] { return first.has_value(); }, 5);
  EXPECT_EQ(net::NetworkStatus::ReachableViaWiFi, first.value_or(net::NetworkStatus::NotReachable));
}

}  // namespace
