// QVResourceLoader: the media download service. Two queues: the image queue,
// on which the network image views run up to 8 requests at a time, and the
// audio queue, which runs one offline-audio download at a time for the offline
// cache and reports it to the download delegate. Single resources (image
// prefetches) go to the HTTP client's shared queue; the 8 started most
// recently are kept in the in-progress list and an older one is cancelled
// when a ninth starts. Every finished or failed download is recorded in the
// statistics (media load, data usage).
//
// An offline download sends "GET" with a cache policy that neither reads nor
// writes the response cache, times out after 60 s (3 retries), writes the
// scrambled bytes into the offline file's ".download" file and resumes from
// it; it is accepted only for a 2xx reply whose "Content-Type", lower-cased, is
// "audio/mpeg" (a refused body is deleted from the offline path, so no file
// that was refused looks complete). Only http and https URLs are fetched.
//
// Threading: the class operations are called on the main thread; the requests
// run on the HTTP client's threads and every callback, delegate call, toast and
// statistics record happens on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Class/RUXI-network/NQ/NQHTTPRequestDelegate.h"
#include "Class/RUXI-network/NQ/NQProgressDelegate.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"

namespace fnd {
class OperationQueue;
}
class CachedPost;
class NQHTTPRequest;

// The offline cache's side of its downloads; every call on the main thread.
class QVResourceLoaderCachedDownloadDelegate {
 public:
  virtual ~QVResourceLoaderCachedDownloadDelegate() = default;
  // Every progress report: total = the reply's content length, size = the
  // smaller of the bytes read so far and the bytes of this report.
  virtual void cachedPostDownloadingTotalSizeDownloadSize(const std::shared_ptr<CachedPost>& row, uint64_t totalSize,
                                                          uint64_t downloadSize) = 0;
  // The download finished with an accepted reply.
  virtual void cachedPostDownloadFinshed(const std::shared_ptr<CachedPost>& row) = 0;
  // A refused reply, or a failure other than a cancellation.
  virtual void cachedPostDownloadFailure(const std::shared_ptr<CachedPost>& row) = 0;
  virtual void cachedPostDownloadCancleed(const std::shared_ptr<CachedPost>& row) = 0;
};

class QVResourceLoader : public fnd::Object, public NQHTTPRequestDelegate, public NQProgressDelegate {
 public:
  using DataBlock = std::function<void(const fnd::Bytes& data)>;
  using FailureBlock = std::function<void()>;
  static constexpr int kImageQueueWidth = 8;
  static constexpr int kAudioQueueWidth = 1;

  static std::shared_ptr<QVResourceLoader> getInstance();
  QVResourceLoader();
  RUXI_CLASS(QVResourceLoader, fnd::Object)

  fnd::OperationQueue& imageDownloadQueue() const { return *imageDownloadQueue_; }
  fnd::OperationQueue& audioDownloadQueue() const { return *audioDownloadQueue_; }
  // The single-resource requests started most recently, oldest first.
  std::vector<std::shared_ptr<NQHTTPRequest>> inProgressRequests() const { return inProgressRequests_; }
  long requestsMaxCount() const { return requestsMaxCount_; }
  bool inProgressEnable() const { return inProgressEnable_; }
  void setInProgressEnable(bool enable) { inProgressEnable_ = enable; }
  std::shared_ptr<QVResourceLoaderCachedDownloadDelegate> cachedDownloadDelegate() const {
    return cachedDownloadDelegate_.lock();
  }
  void setCachedDownloadDelegate(const std::shared_ptr<QVResourceLoaderCachedDownloadDelegate>& delegate) {
    cachedDownloadDelegate_ = delegate;
  }

  // ---- Image queue ----
  // Adds the request to the image queue, which starts it when a place is free.
  static void loadImageRequest(const std::shared_ptr<NQHTTPRequest>& request);
  static fnd::OperationQueue& imageQueue() { return getInstance()->imageDownloadQueue(); }
  // Cancels every request of the image queue, waiting or running (the image
  // views that asked get no image from them), and empties the in-progress list
  // without cancelling its requests.
  static void cancelAllImageDownloadRequest();

  // ---- Audio queue ----
  static void loadAudioRequest(const std::shared_ptr<NQHTTPRequest>& request);
  // Builds and queues the offline download of the row (nothing without a row or
  // its audio URL). Without a local path (nobody signed in) it toasts
  // "缓存文件创建失败." and the delegate hears nothing.
  static void loadAudioWithCachedPost(const std::shared_ptr<CachedPost>& row);
  // Cancels every request of the audio queue whose URL is the row's audio URL.
  static void removeDownloadCachedPost(const std::shared_ptr<CachedPost>& row);
  static void cancelAllAudioDownloadRequest();

  // ---- Single resources ----
  // Prefetches an image into the response cache (nothing for nil, nothing at
  // all when the cache holds it already).
  static void loadImageWithUrl(const std::optional<std::string>& url);
  static void loadImageWithUrlSuccessFailure(const std::optional<std::string>& url, DataBlock success,
                                             FailureBlock failure);
  static void loadImageDoNotUseCacheWithUrlSuccessFailure(const std::optional<std::string>& url, DataBlock success,
                                                          FailureBlock failure);
  static void loadResourceWithUrlUseCacheTypeSuccessFailure(const std::optional<std::string>& url, bool useCache,
                                                            const std::optional<std::string>& type, DataBlock success,
                                                            FailureBlock failure);
  // The download of one resource, into the response cache (with cache use the
  // reply is stored, never read) or, with a destination, into that file through
  // destination + ".dl". A reply that is empty, shorter or longer than its
  // content length, or a 301/302, is handed to the success block and then
  // removed from the response cache.
  static void loadResourceWithUrlDestFilePathUseCacheTypeSuccessFailure(const std::optional<std::string>& url,
                                                                        const std::optional<std::string>& destFilePath,
                                                                        bool useCache,
                                                                        const std::optional<std::string>& type,
                                                                        DataBlock success, FailureBlock failure);
  // A background loop from the static host ("lib/audio/<name>.caf", name in
  // lower case) into the path. Success only for a file the mixer reads (16-bit
  // mono PCM at 16 kHz with samples); anything else is deleted and fails.
  static void loadAudioFilterWithNameDestFilePathSuccessFailure(const std::string& name,
                                                                const std::string& destFilePath, DataBlock success,
                                                                FailureBlock failure);
  static void addInProgressRequest(const std::shared_ptr<NQHTTPRequest>& request);
  static void removeInProgressRequest(const std::shared_ptr<NQHTTPRequest>& request);

  // ---- Statistics ----
  void succeedStatMediaTypeSpentTimeResponseDataSize(const std::string& type, double seconds, double kilobytes);
  void errorStatStatusCode(const std::optional<std::string>& url, long statusCode);

  // ---- Request callbacks (main thread) ----
  bool respondsToSelector(std::string_view selector) const override;
  void requestFinished(const std::shared_ptr<NQHTTPRequest>& request) override;
  void requestFailed(const std::shared_ptr<NQHTTPRequest>& request) override;
  void requestDidReceiveBytes(const std::shared_ptr<NQHTTPRequest>& request, int64_t bytes) override;

  // Cancels everything and empties the queues and the list (tests).
  void resetForTesting();

 private:
  static std::shared_ptr<CachedPost> rowOfRequest(const NQHTTPRequest& request);

  std::shared_ptr<fnd::OperationQueue> imageDownloadQueue_;
  std::shared_ptr<fnd::OperationQueue> audioDownloadQueue_;
  std::vector<std::shared_ptr<NQHTTPRequest>> inProgressRequests_;
  long requestsMaxCount_ = 8;
  bool inProgressEnable_ = true;
  std::weak_ptr<QVResourceLoaderCachedDownloadDelegate> cachedDownloadDelegate_;
};
