/*
 * Turns what is known of a failed transfer into one error object in a network, POSIX or TLS
 * domain. streamErrorFor looks first at the stream's own verdicts, then at the curl code, and uses
 * the errno, the verify result, the proxy flags and the detail text to split curl codes that cover
 * several causes. The builders above it pair a code with a fixed text and carry the transport's
 * own words along. No state is kept between calls.
 */
#include "Platform/Net/StreamErrors.h"

#include <curl/curl.h>
#include <openssl/x509_vfy.h>

#include <cerrno>

#include "Platform/Net/HTTPReadStream.h"

namespace net {

namespace {

fnd::ErrorRef make(const char* domain, int code, const std::string& text, const std::string& detail) {
  fnd::Dictionary info;
  info.set(fnd::kLocalizedDescriptionKey, fnd::Value(text));
  // The key is left out when there is no detail, so its presence means there is text to show.
  if (!detail.empty()) info.set("TransportErrorDetail", fnd::Value(detail));
  return fnd::Error::make(domain, code, std::move(info));
}

fnd::ErrorRef network(int code, const std::string& detail) {
  const char* text = "The operation couldn’t be completed.";
  switch (code) {
    case kStreamErrorTimedOut: text = "The request timed out."; break;
    case kStreamErrorCannotFindHost: text = "A server with the specified hostname could not be found."; break;
    case kStreamErrorCannotConnectToHost: text = "Could not connect to the server."; break;
    case kStreamErrorNetworkConnectionLost: text = "The network connection was lost."; break;
    case kStreamErrorNotConnectedToInternet: text = "The Internet connection appears to be offline."; break;
    case kStreamErrorHTTPParseFailure: text = "The server's reply could not be parsed."; break;
    case kStreamErrorHTTPProxyConnectionFailure: text = "Could not connect to the proxy server."; break;
    case kStreamErrorSOCKSFailure: text = "The SOCKS proxy failed."; break;
    case -1000: text = "The URL is not valid."; break;
    default: break;
  }
  return make(fnd::kCFNetworkErrorDomain, code, text, detail);
}

// Takes a platform error number, not a Linux errno: callers pass a kPOSIX constant or the result
// of platformErrno.
fnd::ErrorRef posix(int code, const std::string& detail) {
  const char* text = "The operation couldn’t be completed.";
  switch (code) {
    case kPOSIXBrokenPipe: text = "Broken pipe"; break;
    case kPOSIXConnectionReset: text = "Connection reset by peer"; break;
    case kPOSIXNotConnected: text = "Socket is not connected"; break;
    default: break;
  }
  return make(fnd::kPOSIXErrorDomain, code, text, detail);
}

fnd::ErrorRef tls(int code, const std::string& detail) {
  return make(fnd::kOSStatusErrorDomain, code,
              "An SSL error has occurred and a secure connection to the server cannot be made.", detail);
}

// Host-name mismatches and chains that lead to no trusted root share one code, while expiry and a
// start date in the future keep their own. A result not listed here becomes kSSLBadCert.
int verifyCode(long v) {
  switch (v) {
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_CERT_UNTRUSTED:
    case X509_V_ERR_CERT_REJECTED:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE: return kSSLXCertChainInvalid;
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT: return kSSLNoRootCert;
    case X509_V_ERR_CERT_HAS_EXPIRED: return kSSLCertExpired;
    case X509_V_ERR_CERT_NOT_YET_VALID: return kSSLCertNotYetValid;
    case 0:
      // The transport's own host-name check failed after a good chain.
      return kSSLXCertChainInvalid;
    default: return kSSLBadCert;
  }
}

bool mentions(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

}  // namespace

// The same meaning can have different numbers on the two systems: ECONNRESET is 104 on Linux and
// comes out as 54, while EPIPE is 32 on both.
int platformErrno(int e) {
  switch (e) {
    case ECONNRESET: return 54;
    case ENOTCONN: return 57;
    case ETIMEDOUT: return 60;
    case ECONNREFUSED: return 61;
    case EHOSTUNREACH: return 65;
    case ENETUNREACH: return 51;
    case ENETDOWN: return 50;
    case ECONNABORTED: return 53;
    case EPIPE: return 32;
    case EADDRINUSE: return 48;
    case EADDRNOTAVAIL: return 49;
    default: return e;
  }
}

fnd::ErrorRef streamErrorFor(const TransportFailure& f) {
  const std::string& d = f.detail;
  // These two verdicts must come before the curl code. When the stream refuses a reply its
  // callback returns 0, which curl reports only as a write error, and a refused trust reaches curl
  // as an ordinary TLS failure.
  if (f.malformedReply) return network(kStreamErrorHTTPParseFailure, d);
  if (f.trustRefused) return tls(kSSLXCertChainInvalid, d);
  switch (f.curlCode) {
    case CURLE_OK: return nullptr;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
      if (f.anyReplyByte) return network(kStreamErrorHTTPParseFailure, d);  // e.g. an HTTP/0.9 reply
      return network(-1000, d);
    case CURLE_COULDNT_RESOLVE_PROXY:
      return network(f.viaSOCKS ? kStreamErrorSOCKSFailure : kStreamErrorHTTPProxyConnectionFailure, d);
    case CURLE_COULDNT_RESOLVE_HOST:
      return network(f.networkDown ? kStreamErrorNotConnectedToInternet : kStreamErrorCannotFindHost, d);
    case CURLE_COULDNT_CONNECT:
      // A missing network is tested before the proxy, so an offline machine does not blame its
      // proxy. With viaProxy set, ENETUNREACH gives kStreamErrorNotConnectedToInternet, while
      // ECONNREFUSED gives the proxy or SOCKS failure.
      if (f.osErrno == ENETUNREACH || f.osErrno == ENETDOWN || f.networkDown)
        return network(kStreamErrorNotConnectedToInternet, d);
      if (f.osErrno == ETIMEDOUT) return network(kStreamErrorTimedOut, d);
      if (f.viaProxy) return network(f.viaSOCKS ? kStreamErrorSOCKSFailure : kStreamErrorHTTPProxyConnectionFailure, d);
      return network(kStreamErrorCannotConnectToHost, d);
    case CURLE_OPERATION_TIMEDOUT: return network(kStreamErrorTimedOut, d);
    case CURLE_GOT_NOTHING: return network(kStreamErrorNetworkConnectionLost, d);
    case CURLE_PARTIAL_FILE: return network(kStreamErrorNetworkConnectionLost, d);
    case CURLE_SEND_ERROR:
      if (f.osErrno == EPIPE) return posix(kPOSIXBrokenPipe, d);
      if (f.osErrno == ENOTCONN) return posix(kPOSIXNotConnected, d);
      // A reset counts as a POSIX error only once part of the reply has arrived. Before that it
      // falls through to the plain lost connection below.
      if (f.osErrno == ECONNRESET && f.anyReplyByte) return posix(kPOSIXConnectionReset, d);
      return network(kStreamErrorNetworkConnectionLost, d);
    case CURLE_RECV_ERROR:
      if (f.osErrno == ENOTCONN) return posix(kPOSIXNotConnected, d);
      if (f.osErrno == ECONNRESET) {
        return f.anyReplyByte ? posix(kPOSIXConnectionReset, d) : network(kStreamErrorNetworkConnectionLost, d);
      }
      if (f.osErrno == EPIPE) return posix(kPOSIXBrokenPipe, d);
      if (f.osErrno == ETIMEDOUT) return network(kStreamErrorTimedOut, d);
      // With no socket error, a reply that began but never completed its head is treated as
      // unparseable rather than as a lost connection.
      if (f.osErrno == 0 && f.anyReplyByte && !f.headerComplete) return network(kStreamErrorHTTPParseFailure, d);
      // Before any reply byte, only the detail text shows that the failure belongs to the proxy's
      // CONNECT step, so this depends on curl's wording.
      if (f.viaProxy && !f.anyReplyByte && mentions(d, "CONNECT"))
        return network(kStreamErrorHTTPProxyConnectionFailure, d);
      return network(kStreamErrorNetworkConnectionLost, d);
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_OUT_OF_MEMORY:
    case CURLE_HTTP_RETURNED_ERROR: return network(kStreamErrorHTTPParseFailure, d);
    case CURLE_WRITE_ERROR: return network(kStreamErrorHTTPParseFailure, d);
    case CURLE_PEER_FAILED_VERIFICATION:
      // The transport's own host-name check runs after a good chain.
      if (mentions(d, "subject name") || mentions(d, "host name") || mentions(d, "hostname"))
        return tls(kSSLXCertChainInvalid, d);
      return tls(verifyCode(f.verifyResult), d);
    case CURLE_SSL_CONNECT_ERROR:
      // A recorded verify result is the most exact cause, so it is used before the errno and the
      // text, which may only show how the handshake ended.
      if (f.verifyResult != 0) return tls(verifyCode(f.verifyResult), d);
      if (f.osErrno == ECONNRESET) return tls(kSSLClosedAbort, d);
      if (mentions(d, "unexpected eof") || mentions(d, "EOF") || mentions(d, "SSL_ERROR_SYSCALL"))
        return tls(kSSLClosedGraceful, d);
      if (mentions(d, "wrong version number") || mentions(d, "packet length too long")) return tls(kSSLProtocol, d);
      return tls(kSSLPeerHandshakeFail, d);
    case CURLE_SSL_CERTPROBLEM: return tls(kSSLBadCert, d);
    case CURLE_SSL_CIPHER: return tls(kSSLBadCipherSuite, d);
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED: return tls(kSSLInternal, d);
    case CURLE_SSL_SHUTDOWN_FAILED: return tls(kSSLClosedAbort, d);
#if LIBCURL_VERSION_NUM >= 0x074900
    case CURLE_PROXY: return network(f.viaSOCKS ? kStreamErrorSOCKSFailure : kStreamErrorHTTPProxyConnectionFailure, d);
#endif
    default:
      // For the remaining codes a reset after the first reply byte becomes POSIX 54 through
      // platformErrno, and a broken pipe becomes 32. With no reply byte, both are a lost
      // connection.
      if (f.osErrno == ECONNRESET || f.osErrno == EPIPE) {
        return f.anyReplyByte ? posix(platformErrno(f.osErrno), d) : network(kStreamErrorNetworkConnectionLost, d);
      }
      return network(-1, d);
  }
}

}  // namespace net
