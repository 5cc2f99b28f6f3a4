// TLS with an added anchor and host names, and proxies, on loopback.
#include <gtest/gtest.h>

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Net/HTTPReadStream.h"
#include "tests/Platform/Net/StreamTestSupport.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/LoopbackProxy.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestSupport.h"

using namespace nettest;
using testsupport::HttpTestServer;

namespace {

net::TLSSettings withAnchor(const std::string& anchor = "ca.der") {
  net::TLSSettings tls;
  tls.anchorCertificates.push_back(testsupport::testCertificateBytes(anchor));
  return tls;
}

std::shared_ptr<Exchange> runTLS(const std::string& url, const net::TLSSettings& tls) {
  auto s = get(url);
  s->setTLSSettings(tls);
  return run(s);
}

class TLSTest : public ::testing::Test {
 protected:
  testsupport::VirtualTime time_;
};

TEST_F(TLSTest, TrustedOnlyWithTheTestAnchorAndTheRightName) {
  HttpTestServer server(HttpTestServer::Tls::Server);
  server.addStandardRoutes();
  server.start();
  HttpTestServer wrong(HttpTestServer::Tls::WrongName);
  wrong.addStandardRoutes();
  wrong.start();
  net::TLSSettings none;
  net::TLSSettings noCheck;
  noCheck.validatesCertificateChain = false;
  net::TLSSettings noName = withAnchor();
  noName.validatesPeerName = false;
  net::TLSSettings otherName = withAnchor();
  otherName.peerName = "wrong.example";
  struct Case {
    const char* name;
    std::string url;
    net::TLSSettings tls;
    int code;  // 0: success
  } cases[] = {
      {"anchor, IP name", server.url("/bytes/10"), withAnchor(), 0},
      {"anchor, localhost", server.urlWithHost("localhost", "/bytes/10"), withAnchor(), 0},
      {"system roots only", server.url("/bytes/10"), none, net::kSSLXCertChainInvalid},
      {"unrelated anchor", server.url("/bytes/10"), withAnchor("other-ca.der"), net::kSSLXCertChainInvalid},
      {"wrong host name", wrong.url("/bytes/10"), withAnchor(), net::kSSLXCertChainInvalid},
      {"chain check off", server.url("/bytes/10"), noCheck, 0},
      {"name check off", wrong.url("/bytes/10"), noName, 0},
      {"peer name given", wrong.url("/bytes/10"), otherName, 0},
      {"peer name given, wrong server", server.url("/bytes/10"), otherName, net::kSSLXCertChainInvalid},
  };
  for (const auto& c : cases) {
    auto ex = runTLS(c.url, c.tls);
    if (c.code == 0) {
      EXPECT_TRUE(ex->ended) << c.name << ": " << (ex->error() ? ex->error()->description() : "");
      EXPECT_EQ(10u, ex->body.size()) << c.name;
    } else {
      ASSERT_TRUE(ex->failed) << c.name;
      EXPECT_EQ(fnd::kOSStatusErrorDomain, ex->error()->domain()) << c.name;
      EXPECT_EQ(c.code, ex->error()->code()) << c.name << ": " << ex->error()->description();
    }
  }
}

TEST_F(TLSTest, TheTrustHandlerSeesTheChainAndDecides) {
  HttpTestServer server(HttpTestServer::Tls::Server);
  server.addStandardRoutes();
  server.start();
  for (bool accept : {true, false}) {
    std::vector<fnd::Bytes> seen;
    std::string seenHost;
    net::TLSSettings tls;
    tls.serverTrustHandler = [&](const std::vector<fnd::Bytes>& chain, const std::string& host) {
      seen = chain;
      seenHost = host;
      return accept;
    };
    auto ex = runTLS(server.url("/bytes/3"), tls);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ("127.0.0.1", seenHost);
    // The leaf comes first: the server's own certificate (it sends no other).
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(testsupport::testCertificateBytes("server.der"), seen[0]);
    if (accept) {
      EXPECT_TRUE(ex->ended);
      EXPECT_EQ(seen, ex->stream->peerCertificates());
    } else {
      ASSERT_TRUE(ex->failed);
      EXPECT_EQ(fnd::kOSStatusErrorDomain, ex->error()->domain());
      EXPECT_EQ(net::kSSLXCertChainInvalid, ex->error()->code());
    }
  }
}

TEST_F(TLSTest, PlainHTTPToATLSPortFails) {
  HttpTestServer server(HttpTestServer::Tls::Server);
  server.addStandardRoutes();
  server.start();
  std::string url = server.url("/bytes/3");
  url.replace(0, 5, "http");
  auto ex = run(get(url));
  EXPECT_TRUE(ex->failed);
  ASSERT_TRUE(ex->error());
}

class ProxyTest : public ::testing::Test {
 protected:
  testsupport::VirtualTime time_;
  testsupport::LoopbackProxy proxy_;
};

TEST_F(ProxyTest, HTTPGoesThroughTheProxyInAbsoluteForm) {
  HttpTestServer server;
  server.addStandardRoutes();
  server.start();
  auto s = get(server.url("/bytes/100"));
  s->setHTTPProxy({"127.0.0.1", proxy_.port()});
  auto ex = run(s);
  ASSERT_TRUE(ex->ended) << (ex->error() ? ex->error()->description() : "");
  EXPECT_EQ(100u, ex->body.size());
  EXPECT_EQ(1, proxy_.forwardedRequests());
  EXPECT_EQ(0u, proxy_.requestHeads().at(0).find("GET " + server.url("/bytes/100") + " HTTP/1.1"));
}

TEST_F(ProxyTest, HTTPSTunnelsThroughTheProxyWithoutShowingItSecrets) {
  HttpTestServer server(HttpTestServer::Tls::Server);
  server.addStandardRoutes();
  server.start();
  proxy_.requireBasicAuth("proxyuser", "proxypass");
  // Without proxy credentials the proxy's 407 is the reply.
  auto first = get(server.url("/headers"));
  first->setHTTPSProxy({"127.0.0.1", proxy_.port()});
  first->setTLSSettings(withAnchor());
  auto refused = run(first);
  ASSERT_TRUE(refused->ended) << (refused->error() ? refused->error()->description() : "");
  EXPECT_EQ(407, refused->response()->statusCode());
  EXPECT_EQ("Basic realm=\"proxy\"", refused->response()->headerFieldValue("Proxy-Authenticate"));

  auto m = net::HTTPMessage::makeRequest("GET", server.url("/headers"));
  m->setHeaderField("Proxy-Authorization", "Basic cHJveHl1c2VyOnByb3h5cGFzcw==");
  m->setHeaderField("Authorization", "Bearer server-secret");
  m->setHeaderField("Cookie", "p=session-token");
  auto s = net::HTTPReadStream::create(m);
  s->setHTTPSProxy({"127.0.0.1", proxy_.port()});
  s->setTLSSettings(withAnchor());
  auto ex = run(s);
  ASSERT_TRUE(ex->ended) << (ex->error() ? ex->error()->description() : "");
  EXPECT_EQ(200, ex->response()->statusCode());
  EXPECT_NE(std::string::npos, ex->body.find("Authorization: Bearer server-secret"));
  EXPECT_EQ(std::string::npos, ex->body.find("Proxy-Authorization"));
  EXPECT_EQ(1, proxy_.refusedRequests());
  EXPECT_EQ(1, proxy_.connectRequests());
  for (const auto& head : proxy_.requestHeads()) {
    EXPECT_EQ(std::string::npos, head.find("server-secret"));
    EXPECT_EQ(std::string::npos, head.find("session-token"));
  }
}

TEST_F(ProxyTest, AnUnreachableProxyFails) {
  int port;
  {
    testsupport::LoopbackProxy gone;
    port = gone.port();
  }
  auto s = get("http://127.0.0.1:1/");
  s->setHTTPProxy({"127.0.0.1", port});
  auto ex = run(s);
  ASSERT_TRUE(ex->failed);
  EXPECT_EQ(fnd::kCFNetworkErrorDomain, ex->error()->domain());
  EXPECT_EQ(net::kStreamErrorHTTPProxyConnectionFailure, ex->error()->code());
}

}  // namespace
