// HTTPReadStream: one HTTP exchange on the wire, read as a stream of events.
//
// The stream only moves bytes: it sends the request message (with its in-memory
// body, or a body read in chunks from a file or bytes) and hands back the
// response header and the de-chunked body bytes exactly as the server sent them.
// It follows no redirect, decodes no content encoding, answers no
// authentication challenge and keeps no cookies: the HTTP client does all that.
//
// Contract:
// - Set properties (TLS, proxies, persistent connection, free-form properties)
//   before open().
// - Events reach the client on the loop the stream is scheduled on, in the mode
//   it is scheduled in, and only while it is scheduled. HasBytesAvailable is
//   repeated while unread body bytes remain; EndEncountered follows the last
//   byte; ErrorOccurred ends the exchange (error() tells why). An unscheduled
//   stream is paused: nothing is read from the network and no event is sent
//   until it is scheduled again.
// - A stream is used only on the thread of its loop (its last reference may be
//   dropped anywhere: the transfer is then torn down on its own loop). A
//   transfer stays with the loop it first runs on; a stream opened before it is
//   scheduled waits, paused, on the opening thread's loop. Each loop that has
//   streams drives one transfer engine of its own: it installs a waiter on the
//   loop that sleeps in the engine and is woken by posted work and by the
//   virtual clock, so timers and posted work keep running on that thread.
// - read() never blocks: it copies buffered body bytes and answers 0 when none
//   are buffered (at the end, or not yet arrived), -1 after an error.
// - A transfer in flight on a scheduled stream counts as fnd::Activity, so a
//   virtual clock does not move under it unless the test asks it to.
// - Keep-alive connections are kept per loop, keyed by scheme, host, port, proxy
//   and TLS settings. A stream with attemptPersistentConnection may reuse one when
//   its free-form properties equal those of an earlier stream on this loop (the
//   client's connection id); a stream whose properties were never seen opens a
//   new connection that later streams may reuse. Without
//   attemptPersistentConnection a stream opens a new connection and closes it at
//   the end.
// - Errors are mapped by meaning onto the platform's codes (see kStreamError*
//   below): cannot connect, connection lost, not connected, timed out, TLS
//   failures, malformed replies. A kept-alive connection that the server closed
//   before any reply byte is retried once on a new connection by the transport
//   itself; a new connection lost before any reply byte reports
//   kCFErrorDomainCFNetwork -1005, so the client may retry once more.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Net/HTTPMessage.h"

namespace fnd {
class RunLoop;
}

namespace net {

class StreamEngine;  // the per-loop transfer engine (private)

// Stream events, numbered as the platform numbers them.
enum class StreamEvent : int {
  None = 0,
  OpenCompleted = 1,
  HasBytesAvailable = 2,
  ErrorOccurred = 8,
  EndEncountered = 16,
};

enum class StreamStatus : int {
  NotOpen = 0,
  Opening = 1,
  Open = 2,
  Reading = 3,
  AtEnd = 5,
  Closed = 6,
  Error = 7,
};

// Codes the stream reports (fnd::Error domains from Platform/Foundation/Error.h).
// kCFErrorDomainCFNetwork:
inline constexpr int kStreamErrorTimedOut = -1001;             // transport time-out
inline constexpr int kStreamErrorCannotFindHost = -1003;       // name not resolved
inline constexpr int kStreamErrorCannotConnectToHost = -1004;  // refused, unreachable
inline constexpr int kStreamErrorNetworkConnectionLost = -1005;
inline constexpr int kStreamErrorNotConnectedToInternet = -1009;
inline constexpr int kStreamErrorHTTPParseFailure = 303;  // garbage status line, bad framing, huge header
inline constexpr int kStreamErrorHTTPProxyConnectionFailure = 310;
inline constexpr int kStreamErrorSOCKSFailure = 110;
// NSPOSIXErrorDomain (the platform's numbers, not Linux's):
inline constexpr int kPOSIXBrokenPipe = 32;
inline constexpr int kPOSIXConnectionReset = 54;
inline constexpr int kPOSIXNotConnected = 57;
// NSOSStatusErrorDomain, TLS:
inline constexpr int kSSLProtocol = -9800;
inline constexpr int kSSLClosedGraceful = -9805;
inline constexpr int kSSLClosedAbort = -9806;
inline constexpr int kSSLXCertChainInvalid = -9807;  // bad chain, unknown anchor, wrong host name
inline constexpr int kSSLBadCert = -9808;
inline constexpr int kSSLInternal = -9810;
inline constexpr int kSSLNoRootCert = -9813;
inline constexpr int kSSLCertExpired = -9814;
inline constexpr int kSSLCertNotYetValid = -9815;
inline constexpr int kSSLBadCipherSuite = -9818;
inline constexpr int kSSLPeerHandshakeFail = -9824;

// A client certificate with its private key (DER), and further certificates
// sent with it.
struct ClientIdentity {
  fnd::Bytes certificate;
  fnd::Bytes privateKey;
  std::vector<fnd::Bytes> extraCertificates;
  bool empty() const { return certificate.empty(); }
};

struct TLSSettings {
  // false: any chain and any host name are accepted.
  bool validatesCertificateChain = true;
  // false: the host name is not checked (the platform's "peer name null").
  bool validatesPeerName = true;
  // The name the certificate must carry; empty means the URL's host.
  std::string peerName;
  // Trusted roots (DER) added to the system's roots.
  std::vector<fnd::Bytes> anchorCertificates;
  ClientIdentity clientIdentity;
  // When set, the server's chain (leaf first, DER) is handed to this on the
  // stream's loop during the handshake instead of being checked by the
  // transport; answering false fails the stream with kSSLXCertChainInvalid.
  std::function<bool(const std::vector<fnd::Bytes>& chain, const std::string& host)> serverTrustHandler;
};

struct ProxyEndpoint {
  std::string host;
  int port = 0;
  bool empty() const { return host.empty() || port == 0; }
};

// A request body read in chunks while it is sent.
struct HTTPBodySource {
  std::string filePath;                     // read from this file when set
  std::shared_ptr<const fnd::Bytes> bytes;  // else from these bytes
  // Before each read, on the stream's loop: how many of `wanted` bytes may be
  // read now (the stream reads at least 1). Unset: no cap.
  std::function<size_t(size_t wanted)> readLimit;
  // After each read that gave bytes, with their number.
  std::function<void(size_t bytesRead)> didRead;

  static HTTPBodySource file(std::string path);
  static HTTPBodySource data(fnd::Bytes bytes);
};

class HTTPReadStream : public std::enable_shared_from_this<HTTPReadStream> {
 public:
  using Client = std::function<void(HTTPReadStream& stream, StreamEvent event)>;

  // A stream for the request; the message's in-memory body, if any, is sent.
  static std::shared_ptr<HTTPReadStream> create(HTTPMessageRef request);
  // A stream whose body is read from the source while it is sent.
  static std::shared_ptr<HTTPReadStream> createStreamed(HTTPMessageRef request, HTTPBodySource body);
  ~HTTPReadStream();
  HTTPReadStream(const HTTPReadStream&) = delete;
  HTTPReadStream& operator=(const HTTPReadStream&) = delete;

  const HTTPMessageRef& request() const { return request_; }

  // ---- Properties, before open() ----
  void setTLSSettings(TLSSettings settings) { tls_ = std::move(settings); }
  const TLSSettings& tlsSettings() const { return tls_; }
  // Proxy for http URLs (absolute-form requests).
  void setHTTPProxy(ProxyEndpoint proxy) { httpProxy_ = std::move(proxy); }
  // Proxy for https URLs (a CONNECT tunnel).
  void setHTTPSProxy(ProxyEndpoint proxy) { httpsProxy_ = std::move(proxy); }
  void setSOCKSProxy(ProxyEndpoint proxy) { socksProxy_ = std::move(proxy); }
  const ProxyEndpoint& httpProxy() const { return httpProxy_; }
  const ProxyEndpoint& httpsProxy() const { return httpsProxy_; }
  const ProxyEndpoint& socksProxy() const { return socksProxy_; }
  void setAttemptPersistentConnection(bool attempt) { attemptPersistent_ = attempt; }
  bool attemptPersistentConnection() const { return attemptPersistent_; }
  // Free-form properties (the client sets its connection id here).
  void setProperty(const std::string& key, std::string value) { properties_[key] = std::move(value); }
  std::string property(const std::string& key) const;
  const std::map<std::string, std::string>& properties() const { return properties_; }

  // ---- Scheduling and events ----
  void scheduleInRunLoop(fnd::RunLoop& loop, const std::string& mode);
  void unscheduleFromRunLoop(fnd::RunLoop& loop, const std::string& mode);
  bool isScheduled() const { return loop_ != nullptr; }
  // Replaces the client (an empty function detaches it). Always true.
  bool setClient(Client client);

  // ---- The exchange ----
  // Starts the exchange; false (and status Error) when it cannot start (already
  // opened, or the transport refuses the request). Later failures are events.
  bool open();
  // Stops the exchange (a transfer in flight is cancelled) and detaches the client.
  void close();
  ssize_t read(uint8_t* buffer, size_t maxLength);
  bool hasBytesAvailable() const;
  StreamStatus status() const { return status_; }
  fnd::ErrorRef error() const { return error_; }

  // The response once its header is complete (status, fields), nullptr before.
  HTTPMessageRef responseHeader() const;
  // Body bytes sent so far (upload progress).
  uint64_t requestBytesWritten() const;
  // True once the exchange runs on a connection an earlier stream opened.
  bool reusedConnection() const { return reused_; }
  // The server's certificates, leaf first (DER), once a TLS handshake is done.
  const std::vector<fnd::Bytes>& peerCertificates() const { return peerCertificates_; }

  // Connections opened so far by the streams of a loop (tests, benchmarks).
  static uint64_t connectionsOpened(const fnd::RunLoop& loop);

 private:
  friend class StreamEngine;
  HTTPReadStream() = default;

  HTTPMessageRef request_;
  std::optional<HTTPBodySource> bodySource_;
  TLSSettings tls_;
  ProxyEndpoint httpProxy_, httpsProxy_, socksProxy_;
  bool attemptPersistent_ = false;
  std::map<std::string, std::string> properties_;

  fnd::RunLoop* loop_ = nullptr;
  std::string mode_;
  Client client_;
  StreamStatus status_ = StreamStatus::NotOpen;
  fnd::ErrorRef error_;
  bool reused_ = false;
  std::vector<fnd::Bytes> peerCertificates_;

  struct Transfer;  // engine-side state of the exchange
  std::shared_ptr<Transfer> transfer_;
};

using HTTPReadStreamRef = std::shared_ptr<HTTPReadStream>;

// Roots every stream of the process trusts besides the system's, as on a device
// with an added certificate profile (tests add the test CA). Empty: none.
void setAdditionalSystemRootsForTesting(std::vector<fnd::Bytes> roots);

}  // namespace net
