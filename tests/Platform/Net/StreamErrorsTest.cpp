// The failure table for what loopback cannot stage (no network, expired
// certificates, proxies that fail...).
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <openssl/x509_vfy.h>

#include <cerrno>

#include "Platform/Net/HTTPReadStream.h"
#include "Platform/Net/StreamErrors.h"

namespace {

using net::TransportFailure;

TransportFailure failure(int code, int os = 0, long verify = 0, const char* detail = "") {
  TransportFailure f;
  f.curlCode = code;
  f.osErrno = os;
  f.verifyResult = verify;
  f.detail = detail;
  return f;
}

TEST(StreamErrors, MapByMeaning) {
  struct Case {
    const char* name;
    TransportFailure f;
    const char* domain;
    int code;
  };
  TransportFailure offline = failure(CURLE_COULDNT_RESOLVE_HOST);
  offline.networkDown = true;
  TransportFailure resetAfterBytes = failure(CURLE_RECV_ERROR, ECONNRESET);
  resetAfterBytes.anyReplyByte = true;
  TransportFailure viaProxy = failure(CURLE_COULDNT_CONNECT, ECONNREFUSED);
  viaProxy.viaProxy = true;
  TransportFailure malformed = failure(CURLE_WRITE_ERROR);
  malformed.malformedReply = true;
  const char* net = fnd::kCFNetworkErrorDomain;
  const char* tls = fnd::kOSStatusErrorDomain;
  const char* posix = fnd::kPOSIXErrorDomain;
  Case cases[] = {
      {"refused", failure(CURLE_COULDNT_CONNECT, ECONNREFUSED), net, net::kStreamErrorCannotConnectToHost},
      {"host unreachable", failure(CURLE_COULDNT_CONNECT, EHOSTUNREACH), net, net::kStreamErrorCannotConnectToHost},
      {"network unreachable", failure(CURLE_COULDNT_CONNECT, ENETUNREACH), net,
       net::kStreamErrorNotConnectedToInternet},
      {"no network", offline, net, net::kStreamErrorNotConnectedToInternet},
      {"unknown host", failure(CURLE_COULDNT_RESOLVE_HOST), net, net::kStreamErrorCannotFindHost},
      {"timed out", failure(CURLE_OPERATION_TIMEDOUT), net, net::kStreamErrorTimedOut},
      {"nothing", failure(CURLE_GOT_NOTHING), net, net::kStreamErrorNetworkConnectionLost},
      {"broken pipe", failure(CURLE_SEND_ERROR, EPIPE), posix, net::kPOSIXBrokenPipe},
      {"not connected", failure(CURLE_RECV_ERROR, ENOTCONN), posix, net::kPOSIXNotConnected},
      {"reset before a byte", failure(CURLE_RECV_ERROR, ECONNRESET), net, net::kStreamErrorNetworkConnectionLost},
      {"reset after bytes", resetAfterBytes, posix, net::kPOSIXConnectionReset},
      {"proxy refused", viaProxy, net, net::kStreamErrorHTTPProxyConnectionFailure},
      {"malformed", malformed, net, net::kStreamErrorHTTPParseFailure},
      {"unknown anchor", failure(CURLE_PEER_FAILED_VERIFICATION, 0, X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY), tls,
       net::kSSLXCertChainInvalid},
      {"self-signed", failure(CURLE_PEER_FAILED_VERIFICATION, 0, X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT), tls,
       net::kSSLXCertChainInvalid},
      {"wrong name",
       failure(CURLE_PEER_FAILED_VERIFICATION, 0, 0, "SSL: no alternative certificate subject name matches"), tls,
       net::kSSLXCertChainInvalid},
      {"no root", failure(CURLE_PEER_FAILED_VERIFICATION, 0, X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT), tls,
       net::kSSLNoRootCert},
      {"expired", failure(CURLE_PEER_FAILED_VERIFICATION, 0, X509_V_ERR_CERT_HAS_EXPIRED), tls, net::kSSLCertExpired},
      {"not yet valid", failure(CURLE_PEER_FAILED_VERIFICATION, 0, X509_V_ERR_CERT_NOT_YET_VALID), tls,
       net::kSSLCertNotYetValid},
      {"bad signature", failure(CURLE_PEER_FAILED_VERIFICATION, 0, X509_V_ERR_CERT_SIGNATURE_FAILURE), tls,
       net::kSSLBadCert},
      {"handshake", failure(CURLE_SSL_CONNECT_ERROR, 0, 0, "alert handshake failure"), tls, net::kSSLPeerHandshakeFail},
      {"closed in handshake", failure(CURLE_SSL_CONNECT_ERROR, 0, 0, "unexpected eof while reading"), tls,
       net::kSSLClosedGraceful},
      {"reset in handshake", failure(CURLE_SSL_CONNECT_ERROR, ECONNRESET), tls, net::kSSLClosedAbort},
      {"not TLS", failure(CURLE_SSL_CONNECT_ERROR, 0, 0, "wrong version number"), tls, net::kSSLProtocol},
      {"cipher", failure(CURLE_SSL_CIPHER), tls, net::kSSLBadCipherSuite},
  };
  for (const auto& c : cases) {
    auto e = net::streamErrorFor(c.f);
    ASSERT_TRUE(e) << c.name;
    EXPECT_EQ(c.domain, e->domain()) << c.name;
    EXPECT_EQ(c.code, e->code()) << c.name;
    EXPECT_FALSE(e->localizedDescription().empty()) << c.name;
  }
  EXPECT_FALSE(net::streamErrorFor(failure(CURLE_OK)));
}

TEST(StreamErrors, LinuxErrnoBecomesThePlatformsNumber) {
  EXPECT_EQ(54, net::platformErrno(ECONNRESET));
  EXPECT_EQ(57, net::platformErrno(ENOTCONN));
  EXPECT_EQ(32, net::platformErrno(EPIPE));
  EXPECT_EQ(61, net::platformErrno(ECONNREFUSED));
  EXPECT_EQ(60, net::platformErrno(ETIMEDOUT));
  EXPECT_EQ(2, net::platformErrno(ENOENT));
}

}  // namespace
