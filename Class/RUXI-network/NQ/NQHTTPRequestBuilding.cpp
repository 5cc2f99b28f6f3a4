// What a request sends: method, URL, headers with cookies and credentials sent
// ahead of a challenge, the body in memory or in a file (optionally gzip), and
// the read stream with its TLS settings, proxy and persistent connection.
#include <algorithm>

#include "Class/RUXI-network/NQ/NQDataCompressor.h"
#include "Class/RUXI-network/NQ/NQFileSupport.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/NQ/NQHTTPRequestState.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Net/AuthenticationObject.h"
#include "Platform/Net/CookieStorage.h"
#include "Platform/Net/HTTPCookie.h"
#include "Platform/Net/HTTPMessage.h"
#include "Platform/Net/HTTPReadStream.h"

namespace {

// Files are appended to the body in pieces of 256 KiB, so copying one into a body kept on disk
// never holds more than that in memory.
constexpr size_t kFileCopyChunk = 262144;

}  // namespace

// ---- Method and URL ----

void NQHTTPRequest::setRequestMethod(const std::string& method) {
  std::lock_guard<fnd::RecursiveLock> lock(cancelledLock_);
  requestMethod_ = method;
  // Requests that send a body always open a connection of their own.
  if (requestMethod_ == "POST" || requestMethod_ == "PUT" || (postBody_ && !postBody_->empty()) ||
      !postBodyFilePath_.empty()) {
    // The flag is only ever cleared here: going back to GET does not set it again. A GET that
    // gains a body later still comes through here, because buildPostBody switches it to POST with
    // this setter.
    shouldAttemptPersistentConnection_ = false;
  }
}

std::string NQHTTPRequest::requestMethod() const {
  std::lock_guard<fnd::RecursiveLock> lock(cancelledLock_);
  return requestMethod_;
}

void NQHTTPRequest::setURL(const fnd::URL& newURL) {
  std::lock_guard<fnd::RecursiveLock> lock(cancelledLock_);
  // Setting an equal URL keeps the built message and the authentication state. A different one
  // drops them, since they belong to the old address, and request_ must then be built again before
  // applyAuthorizationHeader or createReadStream can use it.
  if (newURL == url_) return;
  url_ = newURL;
  request_.reset();
  requestAuthentication_.reset();
  proxyAuthentication_.reset();
  redirectURL_.reset();
}

fnd::URL NQHTTPRequest::url() const {
  std::lock_guard<fnd::RecursiveLock> lock(cancelledLock_);
  return url_;
}

// ---- Headers ----

std::string NQHTTPRequest::headerValue(const fnd::Dictionary& headers, std::string_view name) {
  // The exact spelling is looked up first; the scan that ignores case runs only when that misses.
  // A missing header and an empty one both come back as an empty string, so callers treat them
  // alike.
  if (const fnd::Value* v = headers.find(name)) return v->isString() ? v->string() : v->description();
  for (const auto& [key, value] : headers) {
    if (fnd::caseInsensitiveEquals(key, name)) return value.isString() ? value.string() : value.description();
  }
  return {};
}

void NQHTTPRequest::addRequestHeaderValue(const std::string& header, const std::string& value) {
  // Header names are case-insensitive: a header of the same name in any case is replaced.
  std::string existing;
  for (const auto& [key, v] : requestHeaders_) {
    if (fnd::caseInsensitiveEquals(key, header)) {
      existing = key;
      break;
    }
  }
  // The old spelling is removed after the loop because removing it inside would change the
  // dictionary during iteration. With "user-agent" stored, adding "User-Agent" leaves just the new
  // key; an identical spelling is simply overwritten by set.
  if (!existing.empty() && existing != header) requestHeaders_.remove(existing);
  requestHeaders_.set(header, value);
}

void NQHTTPRequest::buildRequestHeaders() {
  if (haveBuiltRequestHeaders_) return;
  haveBuiltRequestHeaders_ = true;

  // A HEAD twin sends what its main request sends, so it copies those headers over its own and
  // skips the steps below. If the main request is already gone, it goes out with its own headers
  // alone.
  if (isHEADTwin_) {
    if (auto main = mainRequest()) {
      for (const auto& [name, value] : main->requestHeaders_) requestHeaders_.set(name, value);
    }
    return;
  }

  applyCookieHeader();

  // The first non-empty agent wins: a header already set, then userAgentString_, then the default.
  // If all are empty, no User-Agent is added.
  if (headerValue(requestHeaders_, "User-Agent").empty()) {
    std::string agent = userAgentString_;
    if (agent.empty()) agent = defaultUserAgentString().value_or("");
    if (!agent.empty()) addRequestHeaderValue("User-Agent", agent);
  }
  if (allowCompressedResponse_) addRequestHeaderValue("Accept-Encoding", "gzip");
  if (shouldCompressRequestBody_) addRequestHeaderValue("Content-Encoding", "gzip");

  updatePartialDownloadSize();
  if (partialDownloadSize_ > 0) {
    // With 1000 bytes already held this gives "bytes=1000-", which asks for everything from offset
    // 1000 on, since HTTP counts ranges from zero. With nothing held no Range is sent and the full
    // reply is asked for.
    addRequestHeaderValue("Range", fnd::format("bytes=%llu-", static_cast<unsigned long long>(partialDownloadSize_)));
  }
}

void NQHTTPRequest::applyCookieHeader() {
  if (useCookiePersistence_) {
    auto stored = net::HTTPCookieStorage::shared().cookiesForURL(url_.absoluteString());
    // Stored cookies are placed after the request's own and stay in requestCookies_, so that list
    // afterwards shows what was sent.
    requestCookies_.insert(requestCookies_.end(), stored.begin(), stored.end());
  }
  const std::vector<NQCookieRef>* cookies = &requestCookies_;
  NQHTTPRequestRef main;
  if (isHEADTwin_ && (main = mainRequest())) cookies = &main->requestCookies_;
  std::string header;
  // Cookies a=1 and b=2 become "a=1; b=2"; null entries are skipped. If nothing is left, the
  // Cookie header is not touched, so one set by hand survives.
  for (const auto& cookie : *cookies) {
    if (!cookie) continue;
    if (header.empty()) {
      header = fnd::format("%@=%@", cookie->name(), cookie->value());
    } else {
      header = fnd::format("%@; %@=%@", header, cookie->name(), cookie->value());
    }
  }
  if (!header.empty()) addRequestHeaderValue("Cookie", header);
}

void NQHTTPRequest::applyAuthorizationHeader() {
  if (!shouldPresentCredentialsBeforeChallenge_) return;

  // An Authorization header that is already present wins over both the request's own credentials
  // and the session's. The proxy part further down runs either way.
  if (headerValue(requestHeaders_, "Authorization").empty()) {
    // Own credentials can go ahead of a challenge only for Basic, which needs nothing from the
    // server first. With any other scheme, or when they do not apply to this URL, the session
    // store is asked instead.
    if (!username_.empty() && !password_.empty() && authenticationScheme_ == kNQAuthenticationSchemeBasic &&
        ownCredentialsApplyHere()) {
      addBasicAuthenticationHeaderWithUsernameAndPassword(username_, password_);
    } else if (useSessionPersistence_) {
      if (auto record = findSessionAuthenticationCredentials()) {
        if (record->authentication) {
          // The authentication object writes into request_ itself, so the message must exist
          // before this method runs. Without it, or when apply fails, the record is taken out of
          // the session store and is not tried again.
          if (request_ && record->credentials && record->authentication->apply(*record->credentials, *request_)) {
            authenticationScheme_ = record->authenticationScheme;
          } else {
            removeAuthenticationCredentialsFromSessionStore(record->credentials);
          }
        } else if (record->credentials) {
          // A record without an authentication object holds just a name and password, which is
          // enough for a Basic header.
          addBasicAuthenticationHeaderWithUsernameAndPassword(
              record->credentials->get(kNQAuthenticationUsername).string(),
              record->credentials->get(kNQAuthenticationPassword).string());
        }
      }
    }
  }

  if (useSessionPersistence_) {
    if (auto record = findSessionProxyAuthenticationCredentials()) {
      // Proxy credentials are sent only through an authentication object applied to request_. A
      // record that lacks one, or whose apply fails, is removed from the proxy store.
      if (!(request_ && record->authentication && record->credentials &&
            record->authentication->apply(*record->credentials, *request_))) {
        removeProxyAuthenticationCredentialsFromSessionStore(record->credentials);
      }
    }
  }
}

// ---- Body ----

void NQHTTPRequest::setupPostBody() {
  if (shouldStreamPostDataFromDisk_) {
    if (postBodyFilePath_.empty()) {
      postBodyFilePath_ = nqfile::makeTemporaryFile();
      // Marks the file as made by the request itself, as opposed to a path given from outside.
      didCreateTemporaryPostDataFile_ = true;
    }
    if (!postBodyWriteStream_ && !postBodyFilePath_.empty()) {
      auto out = std::make_unique<OutputFile>();
      // Truncate empties the file when it is first opened. The stream then stays open until
      // buildPostBody closes it, so later appends go behind earlier ones.
      if (out->file.open(postBodyFilePath_, nqfile::File::Mode::Truncate)) postBodyWriteStream_ = std::move(out);
    }
  } else if (!postBody_) {
    postBody_ = std::make_shared<fnd::Bytes>();
  }
}

void NQHTTPRequest::appendPostData(const fnd::Bytes& data) {
  setupPostBody();
  // Returning only after the setup means that appending nothing still creates an empty body or
  // body file.
  if (data.empty()) return;
  if (shouldStreamPostDataFromDisk_) {
    if (postBodyWriteStream_) postBodyWriteStream_->file.write(data.data(), data.size());
  } else {
    postBody_->insert(postBody_->end(), data.begin(), data.end());
  }
}

void NQHTTPRequest::appendPostData(std::string_view data) { appendPostData(fnd::Bytes(data.begin(), data.end())); }

void NQHTTPRequest::appendPostDataFromFile(const std::string& file) {
  setupPostBody();
  nqfile::File in;
  if (!in.open(file, nqfile::File::Mode::Read)) return;
  std::vector<uint8_t> chunk(kFileCopyChunk);
  // If each read fills the buffer, a file of 600000 bytes is copied in pieces of 262144, 262144
  // and 75712; the next read returns 0 and ends the loop.
  while (true) {
    long n = in.read(chunk.data(), chunk.size());
    if (n <= 0) break;
    if (shouldStreamPostDataFromDisk_) {
      if (postBodyWriteStream_) postBodyWriteStream_->file.write(chunk.data(), static_cast<size_t>(n));
    } else {
      postBody_->insert(postBody_->end(), chunk.data(), chunk.data() + n);
    }
  }
}

void NQHTTPRequest::buildPostBody() {
  if (haveBuiltPostBody_) return;

  // A body file takes precedence over bytes in memory: once a path is set, postBody_ plays no part
  // in the length.
  if (!postBodyFilePath_.empty()) {
    // The writer is closed before the file is compressed or measured, so that both steps see
    // everything that was appended.
    if (postBodyWriteStream_) {
      postBodyWriteStream_->file.close();
      postBodyWriteStream_.reset();
    }
    std::string path = postBodyFilePath_;
    if (shouldCompressRequestBody_) {
      if (compressedPostBodyFilePath_.empty()) {
        compressedPostBodyFilePath_ = nqfile::makeTemporaryFile();
        fnd::ErrorRef err;
        if (compressedPostBodyFilePath_.empty() ||
            !NQDataCompressor::compressDataFromFileToFile(postBodyFilePath_, compressedPostBodyFilePath_, &err)) {
          // err is still null when no temporary file could be made, so a general compression error
          // stands in for it.
          failWithError(err ? err : makeError(NQErrorCompression, "Compression of data failed"));
          return;
        }
      }
      path = compressedPostBodyFilePath_;
    }
    fnd::ErrorRef err;
    auto attributes = fnd::FileManager::attributes(path, &err);
    if (!attributes) {
      failWithError(fileError(fnd::format("Failed to get attributes for file at path '%@'", path), err));
      return;
    }
    // The size is taken from the file that will be sent, the compressed one if there is one,
    // because Content-Length has to count the bytes on the wire.
    postLength_ = attributes->size;
  } else if (shouldCompressRequestBody_) {
    fnd::ErrorRef err;
    auto packed = NQDataCompressor::compressData(postBody_ ? *postBody_ : fnd::Bytes{}, &err);
    if (!packed) {
      failWithError(err);
      return;
    }
    compressedPostBody_ = std::make_shared<fnd::Bytes>(std::move(*packed));
    postLength_ = compressedPostBody_->size();
  } else {
    postLength_ = postBody_ ? postBody_->size() : 0;
  }

  if (postLength_ > 0) {
    // A body turns these three methods into POST, while PUT and others are kept. Going through
    // setRequestMethod also switches off the persistent connection, as for other requests with a
    // body.
    if (requestMethod_ == "GET" || requestMethod_ == "DELETE" || requestMethod_ == "HEAD") setRequestMethod("POST");
    addRequestHeaderValue("Content-Length", fnd::format("%llu", static_cast<unsigned long long>(postLength_)));
  }
  // Set only once the length is known; each failure above returns earlier and leaves the flag
  // clear.
  haveBuiltPostBody_ = true;
}

// ---- The read stream ----

bool NQHTTPRequest::createReadStream() {
  std::optional<net::HTTPBodySource> body;
  // The file, rather than its contents, is handed to the stream, so a large body is never loaded
  // whole. buildPostBody has to run first, since it closes the file and makes the compressed copy
  // preferred here.
  if (shouldStreamPostDataFromDisk_ && !postBodyFilePath_.empty() && fnd::FileManager::fileExists(postBodyFilePath_)) {
    bool compressed = !compressedPostBodyFilePath_.empty() && fnd::FileManager::fileExists(compressedPostBodyFilePath_);
    body = net::HTTPBodySource::file(compressed ? compressedPostBodyFilePath_ : postBodyFilePath_);
  } else if (postBody_ && !postBody_->empty()) {
    net::HTTPBodySource source;
    source.bytes = (shouldCompressRequestBody_ && compressedPostBody_) ? compressedPostBody_ : postBody_;
    body = std::move(source);
  }

  if (body) {
    // The request owns the stream and the stream owns this callback, so a strong reference would
    // form a cycle and neither would be freed.
    std::weak_ptr<NQHTTPRequest> weak = self();
    // Reads are capped only while bandwidth is throttled.
    body->readLimit = [weak](size_t wanted) -> size_t {
      if (!isBandwidthThrottled()) return wanted;
      if (auto r = weak.lock()) r->performThrottling();
      size_t allowed = static_cast<size_t>(maxUploadReadLength());
      // If 32768 bytes are wanted and 10000 allowed, 10000 are read. The floor of 1 keeps a
      // used-up allowance of 0 from turning into an empty read.
      return std::max<size_t>(1, std::min(wanted, allowed));
    };
    // Sent bytes are counted even while throttling is off.
    body->didRead = [](size_t bytesRead) { incrementBandwidthUsedInLastSecond(static_cast<unsigned long>(bytesRead)); };
    readStream_ = net::HTTPReadStream::createStreamed(request_, std::move(*body));
  } else {
    readStream_ = request_ ? net::HTTPReadStream::create(request_) : nullptr;
  }
  if (!readStream_) return false;
  readStreamIsScheduled_ = false;

  // TLS.
  if (fnd::toLower(url_.scheme()) == "https") {
    net::TLSSettings tls;
    if (!validatesSecureCertificate_) {
      tls.validatesCertificateChain = false;
      tls.validatesPeerName = false;
    }
    // The identity and the check settings apply together: asking for a client
    // certificate does not switch the chain check back on.
    if (clientCertificateIdentity_) {
      tls.clientIdentity = *clientCertificateIdentity_;
      for (const auto& extra : clientCertificates_) tls.clientIdentity.extraCertificates.push_back(extra);
    }
    readStream_->setTLSSettings(std::move(tls));
  }

  // Proxy.
  if (!proxyHost_.empty() && proxyPort_ != 0) {
    // The default is written back to the member. Apart from SOCKS, the URL's scheme and not the
    // proxy type decides which setter is used below.
    if (proxyType_.empty()) proxyType_ = kNQProxyTypeHTTP;
    net::ProxyEndpoint endpoint{proxyHost_, proxyPort_};
    if (proxyType_ == kNQProxyTypeSOCKS) {
      readStream_->setSOCKSProxy(endpoint);
    } else if (fnd::toLower(url_.scheme()) == "https") {
      readStream_->setHTTPSProxy(endpoint);
    } else {
      readStream_->setHTTPProxy(endpoint);
    }
  }

  // Persistent connection.
  connectionWasReused_ = false;
  // Runs before the pool is searched, because the search below does not look at expiry times
  // itself.
  expirePersistentConnections();
  auto& st = nq::state();
  // Held until the method returns, so that finding a free record and claiming it is one step.
  // Otherwise two requests could both take the same connection.
  std::lock_guard<fnd::RecursiveLock> lock(st.connectionsLock);
  if (url_.host().empty() || url_.scheme().empty()) {
    connectionInfo_.reset();
    shouldAttemptPersistentConnection_ = false;
  }
  if (!shouldAttemptPersistentConnection_) return true;

  const std::string host = url_.host();
  const std::string scheme = url_.scheme();
  // A URL that names no port is filed under 0, so it does not share a connection with one that
  // spells out port 80.
  const int port = url_.port().value_or(0);
  const double now = fnd::now();
  if (connectionInfo_) {
    bool fits = connectionInfo_->host == host && connectionInfo_->scheme == scheme && connectionInfo_->port == port;
    bool expired = connectionInfo_->expires && *connectionInfo_->expires <= now;
    // An expired record leaves the pool as well, or the search below could pick it up again.
    if (expired) std::erase(st.pool, connectionInfo_);
    // A record claimed under this request's own ID is not in use by another, which lets a redirect
    // or a retry to the same host keep its connection.
    bool inUse = connectionInfo_->request && (!requestID_ || *connectionInfo_->request != *requestID_);
    if (!fits || expired || inUse) connectionInfo_.reset();
    connectionWasReused_ = connectionInfo_ != nullptr;  // kept from this request's own earlier exchange
  }
  if (!connectionInfo_) {
    // The search goes from the back, where new records are added, so the newest free connection is
    // taken first.
    for (auto it = st.pool.rbegin(); it != st.pool.rend(); ++it) {
      const auto& record = *it;
      if (!record->request && record->host == host && record->scheme == scheme && record->port == port) {
        connectionInfo_ = record;
        connectionWasReused_ = true;
        break;
      }
    }
  }
  if (connectionInfo_ && connectionInfo_->stream && connectionInfo_->stream != readStream_) {
    // The record's stream and loop are overwritten further down, so the earlier pair is noted here
    // while it can still be reached.
    previousStreamOnConnection_ = connectionInfo_->stream;
    previousStreamLoop_ = connectionInfo_->streamLoop;
  }
  if (!connectionInfo_) {
    connectionInfo_ = std::make_shared<NQConnectionRecord>();
    connectionInfo_->id = ++st.nextConnectionNumberToCreate;
    connectionInfo_->host = host;
    connectionInfo_->port = port;
    connectionInfo_->scheme = scheme;
    st.pool.push_back(connectionInfo_);
  }
  // The ID is given once and kept for later streams of this request, which is how the inUse test
  // above recognises its own claim.
  if (!requestID_) requestID_ = ++st.nextRequestID;
  connectionInfo_->request = requestID_;
  connectionInfo_->stream = readStream_;
  connectionInfo_->streamLoop = runLoop_;
  readStream_->setAttemptPersistentConnection(true);
  // Streams made for one connection record carry the same number, and those of different records
  // carry different ones.
  readStream_->setProperty("NQStreamID", std::to_string(connectionInfo_->id));
  return true;
}
