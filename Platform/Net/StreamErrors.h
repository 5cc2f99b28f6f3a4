// StreamErrors: how a failed transfer maps onto the platform's error codes.
// Internal to the stream, declared here so the table can be tested alone.
#pragma once

#include <string>

#include "Platform/Foundation/Error.h"

namespace net {

// What the transport knows about a failed transfer.
struct TransportFailure {
  int curlCode = 0;           // CURLcode
  int osErrno = 0;            // Linux errno of the failing socket call, 0 when none
  long verifyResult = 0;      // OpenSSL X509 verification result, 0 when none
  bool anyReplyByte = false;  // a byte of the reply (status line on) arrived
  bool headerComplete = false;
  bool malformedReply = false;  // the stream refused the reply (bad Content-Length...)
  bool trustRefused = false;    // the serverTrustHandler said no
  bool viaProxy = false;
  bool viaSOCKS = false;
  bool networkDown = false;  // no interface besides loopback is up
  std::string detail;        // the transport's own text
};

fnd::ErrorRef streamErrorFor(const TransportFailure& failure);

// The platform's POSIX error number for a Linux errno (by meaning); the value
// itself when both agree or no counterpart is known.
int platformErrno(int linuxErrno);

}  // namespace net
