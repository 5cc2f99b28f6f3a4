// TLS (the chain checked against the trusted roots, the host name checked) and
// proxies (the request's own, the system's, none for a PAC file).
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/OperationQueue.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Net/HTTPReadStream.h"
#include "tests/Class/NQ/NQTestSupport.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/LoopbackProxy.h"
#include "tests/support/TestCertificates.h"

using namespace nqtest;
using testsupport::HttpTestServer;

namespace {

// Fetches from local servers over TLS and through a local proxy, and checks both the outcome and
// the route taken. Trust is changed by installing an extra root for the whole process, which
// teardown removes again so that later tests start without it. As a direct fetch would return the
// same bytes, the proxy tests also rely on counters kept by the proxy or the server. The system
// proxy settings and the shared request queue are state outside the single request, too.
class NQTLSProxyTest : public NQFixture {
 protected:
  void TearDown() override {
    net::setAdditionalSystemRootsForTesting({});
    NQFixture::TearDown();
  }
  NQHTTPRequestRef get(const std::string& target, bool validate = true) {
    auto r = NQHTTPRequest::requestWithURL(url(target));
    r->setValidatesSecureCertificate(validate);
    r->startAsynchronous();
    // This is EXPECT because the fatal ASSERT form cannot be used in a function that returns a
    // value; callers get the request even if it did not finish.
    EXPECT_TRUE(finish(r));
    return r;
  }
};

}  // namespace

// The order of steps matters: the refusal has to be seen before the root is installed, because
// every later fetch in this test runs with it in place.
TEST_F(NQTLSProxyTest, TLSSucceedsOnlyWithTheTestAnchorAndTheRightName) {
  HttpTestServer good(HttpTestServer::Tls::Server);
  good.addStandardRoutes();
  good.start();
  HttpTestServer wrongName(HttpTestServer::Tls::WrongName);
  wrongName.addStandardRoutes();
  wrongName.start();

  // The test CA is not among the trusted roots yet.
  auto untrusted = get(good.url("/bytes/10"));
  ASSERT_TRUE(untrusted->error());
  EXPECT_EQ(untrusted->error()->code(), NQErrorConnectionFailure);
  EXPECT_TRUE(fnd::contains(untrusted->error()->localizedDescription(), "SSL problem"));
  // The request reports a general connection failure and keeps the TLS status as the underlying
  // error, so the exact cause is found one level down.
  ASSERT_TRUE(untrusted->error()->underlyingError());
  EXPECT_EQ(untrusted->error()->underlyingError()->domain(), fnd::kOSStatusErrorDomain);

  // Without checks, any chain will do.
  auto unchecked = get(good.url("/bytes/10"), false);
  EXPECT_FALSE(unchecked->error());

  net::setAdditionalSystemRootsForTesting({testsupport::testCertificateBytes("ca.der")});
  auto trusted = get(good.url("/bytes/10"));
  EXPECT_FALSE(trusted->error());
  EXPECT_EQ(body(trusted).size(), 10u);
  // The certificate is good for localhost as well as for the host in good.url(), so both names
  // pass the same check.
  auto byName = get(good.urlWithHost("localhost", "/bytes/10"));
  EXPECT_FALSE(byName->error());

  // A certificate for another name is refused even with the anchor.
  auto mismatch = get(wrongName.url("/bytes/10"));
  ASSERT_TRUE(mismatch->error());
  EXPECT_EQ(mismatch->error()->code(), NQErrorConnectionFailure);
  // The outer code is the same as for an untrusted root; the test pins this status to the refusal
  // of the name.
  EXPECT_EQ(mismatch->error()->underlyingError()->code(), -9807);
}

TEST_F(NQTLSProxyTest, TheRequestsOwnProxy) {
  HttpTestServer server;
  server.addStandardRoutes();
  server.start();
  testsupport::LoopbackProxy proxy;
  auto request = NQHTTPRequest::requestWithURL(url(server.url("/bytes/100")));
  request->setProxyHost("127.0.0.1");
  request->setProxyPort(proxy.port());
  request->startAsynchronous();
  ASSERT_TRUE(finish(request));
  ASSERT_FALSE(request->error());
  EXPECT_EQ(body(request).size(), 100u);
  // The body alone would not show the route, but this count does: the request passed through the
  // proxy once.
  EXPECT_EQ(proxy.forwardedRequests(), 1);
  EXPECT_EQ(request->proxyType(), kNQProxyTypeHTTP);

  // https goes through a CONNECT tunnel.
  HttpTestServer secure(HttpTestServer::Tls::Server);
  secure.addStandardRoutes();
  secure.start();
  auto tunnelled = NQHTTPRequest::requestWithURL(url(secure.url("/bytes/100")));
  // The test root is not installed in this test, so with validation on the handshake would fail
  // whatever the tunnel did.
  tunnelled->setValidatesSecureCertificate(false);
  tunnelled->setProxyHost("127.0.0.1");
  tunnelled->setProxyPort(proxy.port());
  tunnelled->startAsynchronous();
  ASSERT_TRUE(finish(tunnelled));
  ASSERT_FALSE(tunnelled->error());
  EXPECT_EQ(proxy.connectRequests(), 1);
}

TEST_F(NQTLSProxyTest, TheSystemsProxySettings) {
  HttpTestServer server;
  server.addStandardRoutes();
  server.start();
  testsupport::LoopbackProxy proxy;
  net::SystemProxySettings settings;
  settings.httpProxy = fnd::format("http://127.0.0.1:%d", proxy.port());
  net::setSystemProxySettingsForTesting(settings);

  auto request = NQHTTPRequest::requestWithURL(url(server.url("/bytes/5")));
  request->startAsynchronous();
  ASSERT_TRUE(finish(request));
  ASSERT_FALSE(request->error());
  // The request was given no proxy of its own; host and port were filled in from the system
  // settings and can be read back afterwards.
  EXPECT_EQ(request->proxyHost(), "127.0.0.1");
  EXPECT_EQ(request->proxyPort(), proxy.port());
  EXPECT_EQ(proxy.forwardedRequests(), 1);

  // Hosts the settings exclude go direct.
  settings.noProxy = {"127.0.0.1"};
  net::setSystemProxySettingsForTesting(settings);
  auto direct = NQHTTPRequest::requestWithURL(url(server.url("/bytes/5")));
  direct->startAsynchronous();
  ASSERT_TRUE(finish(direct));
  ASSERT_FALSE(direct->error());
  EXPECT_EQ(direct->proxyHost(), "");
  // The counter runs on from the first fetch, so staying at 1 means the second one did not pass
  // through the proxy.
  EXPECT_EQ(proxy.forwardedRequests(), 1);
}

TEST_F(NQTLSProxyTest, APACFileIsReadButNeverRun) {
  HttpTestServer server;
  server.addStandardRoutes();
  // The script is served by the same server as the content, so fetching it shows up in that
  // server's request count. It names a proxy on port 9, where a request that obeyed it would be
  // sent instead of going direct.
  server.server().Get("/proxy.pac", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("function FindProxyForURL(url, host) { return \"PROXY 127.0.0.1:9\"; }",
                    "application/x-ns-proxy-autoconfig");
  });
  server.start();

  testsupport::TempDir dir;
  std::string pacPath = dir.file("proxy.pac");
  ASSERT_TRUE(fnd::FileManager::writeFile(
      pacPath, std::string_view("function FindProxyForURL() { return \"PROXY 127.0.0.1:9\"; }"), false));
  int total = 0;
  for (const std::string& pac : {fnd::URL::fileURL(pacPath).absoluteString(), server.url("/proxy.pac")}) {
    int before = settledRequestCount(server, total);
    // A script given by an http URL costs one extra request to the server, for the script itself;
    // a file URL costs none. The count thus goes from 0 to 1 in the first round and from 1 to 3 in
    // the second.
    const int expected = fnd::hasPrefix(pac, "http") ? 2 : 1;
    auto request = NQHTTPRequest::requestWithURL(url(server.url("/bytes/5")));
    request->setPACurl(url(pac));
    request->startAsynchronous();
    ASSERT_TRUE(finish(request)) << pac;
    ASSERT_FALSE(request->error()) << pac;
    EXPECT_EQ(request->proxyHost(), "") << pac;
    EXPECT_EQ(body(request).size(), 5u);
    EXPECT_EQ(settledRequestCount(server, before + expected) - before, expected) << pac;
    // The running total is carried over so that the next round starts counting from requests
    // already accounted for.
    total = before + expected;
  }
  // The shared queue is back to its width.
  EXPECT_EQ(NQHTTPRequest::sharedQueue().maxConcurrentOperationCount(), 4);
}
