// The engine-side state of one stream's exchange (internal to the stream).
//
// Everything here runs on the stream's loop thread: libcurl's callbacks run
// inside StreamEngine::performNow(), the rest inside loop work.
#pragma once

#include <curl/curl.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Net/HTTPReadStream.h"
#include "Platform/Net/StreamErrors.h"

struct x509_store_ctx_st;

namespace net {

class StreamEngine;

struct HTTPReadStream::Transfer : std::enable_shared_from_this<HTTPReadStream::Transfer> {
  // Unread body bytes beyond kHighWater pause the transfer until the client
  // has read it down below kLowWater.
  static constexpr size_t kHighWater = 1 << 20;
  static constexpr size_t kLowWater = 256 << 10;

  ~Transfer();

  // The stream; the transfer never keeps it alive, and lets go of it when it
  // closes. live() is the stream while it is open and not yet gone.
  std::weak_ptr<HTTPReadStream> stream;
  std::atomic<bool> detached{false};
  std::shared_ptr<HTTPReadStream> live() const { return detached ? nullptr : stream.lock(); }
  std::weak_ptr<StreamEngine> engine;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  curl_slist* proxyHeaders = nullptr;
  bool added = false;             // in the engine's multi handle
  std::atomic<bool> dead{false};  // to be torn down after the current perform
  bool done = false;
  CURLcode result = CURLE_OK;
  char errorText[CURL_ERROR_SIZE] = {0};

  // The reply.
  HTTPMessageRef building;
  HTTPMessageRef response;
  HTTPMessageRef connectResponse;  // a refused proxy tunnel's answer
  bool tunnelling = false;
  bool tunnelEstablished = false;
  bool anyReplyByte = false;
  bool malformed = false;
  bool trustRefused = false;
  std::vector<uint8_t> buffer;
  size_t readPos = 0;

  // Pausing: while unscheduled, and while too many bytes wait unread.
  bool pausedForSchedule = false;
  bool pausedForBuffer = false;
  int appliedPause = CURLPAUSE_CONT;
  bool pauseChangePending = false;

  // The request body.
  int fd = -1;
  std::shared_ptr<const fnd::Bytes> bytes;
  uint64_t bodyOffset = 0;
  uint64_t bodyLength = 0;
  std::function<size_t(size_t)> readLimit;
  std::function<void(size_t)> didRead;
  uint64_t bytesWrittenFinal = 0;

  // TLS.
  TLSSettings tls;
  std::string verifyName;  // a peer name other than the URL's host
  std::string trustHost;   // the name given to serverTrustHandler
  std::string caBlob;

  // Events.
  bool dirty = false;
  bool postPending = false;
  bool endSent = false;
  bool errorSent = false;
  bool activityHeld = false;
  bool viaProxy = false;
  bool viaSOCKS = false;

  size_t buffered() const { return buffer.size() - readPos; }
  // Queues the next event on the stream's loop when there is one to send.
  void signal();
  void deliver();
  // Applies the wanted pause state to curl (deferred while curl runs).
  void applyPause();
  void updateActivity();
  // After curl reports the transfer done.
  void finished(CURLcode code);
  // Releases curl resources (the reply stays readable).
  void teardown();
  // Keeps the request body bytes curl has sent so far in bytesWrittenFinal.
  void recordBytesWritten();

  static size_t onHeader(char* data, size_t size, size_t count, void* self);
  static size_t onWrite(char* data, size_t size, size_t count, void* self);
  static size_t onRead(char* data, size_t size, size_t count, void* self);
  static int onSeek(void* self, curl_off_t offset, int origin);
  static CURLcode onSSLContext(CURL* easy, void* sslContext, void* self);
  static int onVerifyChain(x509_store_ctx_st* ctx, void* self);

  void headerBlockEnded();
};

}  // namespace net
