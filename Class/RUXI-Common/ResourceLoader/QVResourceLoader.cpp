/*
 * Fetches media over HTTP along three routes: image requests built by callers go on one queue,
 * offline audio goes on a second queue, and single resources start directly and are tracked in a
 * bounded list. An offline audio request carries its row with it, and the request callbacks take
 * the row back out to tell the delegate how the download went. A single resource has no delegate
 * and reports through the blocks set on its request. These two routes also record their outcome in
 * FWStat. The static methods all work on the one shared instance, which holds the queues, the list
 * and a weak link to the delegate.
 */
#include "Class/RUXI-Common/ResourceLoader/QVResourceLoader.h"

#include <algorithm>

#include "QVCore/VyCore/Core/QVToastPoster.h"
#include "Class/RUXI-Common/ResourceLoader/QVOfflineFileManager.h"
#include "Class/RUXI-Common/Statistics/FWStat.h"
#include "Class/RUXI-network/NQ/NQCacheDelegate.h"
#include "Class/RUXI-network/NQ/NQDownloadCache+VyTools.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/WebServicesCore/Ru_Reachability_rx.h"
#include "Class/RUXI-network/WebServicesCore/WSServiceSettings.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/OperationQueue.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Foundation/URL.h"
#include "Platform/Media/AudioFile.h"
#include "QVCore/VyCore/Core/Categories/NSData+VyGZIP.h"
#include "QVCore/VyCore/Core/Database/CachedPost.h"
#include "QVCore/VyCore/Core/LOG.h"

namespace {

// loadAudioWithCachedPost stores the row under this key and rowOfRequest reads it back. If the two
// differed, every callback would find no row and return silently.
constexpr const char* kLoaderRowKey = "userInfo";
constexpr double kLoaderAudioTimeOut = 60;
constexpr int kLoaderAudioRetries = 3;

// Only the web's own schemes are fetched.
std::optional<fnd::URL> loaderWebURL(const std::optional<std::string>& text) {
  // Missing text, text that does not parse and a URL without a host all give nullopt, as does
  // another scheme such as "file". Callers treat that as a failed download with status 0.
  if (!text) return std::nullopt;
  auto url = fnd::URL::parse(*text);
  if (!url || (url->scheme() != "http" && url->scheme() != "https") || url->host().empty()) return std::nullopt;
  return url;
}

// The word is also appended to the media type in the statistics, as in "audiowifi". Having no
// connection at all counts as "notwifi".
std::string loaderNetworkWord() { return Ru_Reachability_rx::isReachableViaWiFi() ? "wifi" : "notwifi"; }

// Whether a finished offline download may be kept: a 2xx reply of an MP3.
bool loaderAcceptsAudio(const NQHTTPRequest& request) {
  // The whole 2xx range passes, so a 206 reply to a resumed download is accepted like a 200. The
  // type must equal "audio/mpeg" exactly once lower-cased.
  int status = request.responseStatusCode();
  std::string type = fnd::toLower(NQHTTPRequest::headerValue(request.responseHeaders(), "Content-Type"));
  return status >= 200 && status < 300 && type == "audio/mpeg";
}

// Deletes what a refused reply left: its body is no part of the audio, so no
// later download may resume from it (a partial file of a reply that was audio
// stays for the next one).
void loaderDropRefusedBody(const NQHTTPRequest& request) {
  // With status 0 there is no reply to refuse, and the partial file may come from an earlier
  // accepted one, so it is kept for resuming.
  if (request.responseStatusCode() == 0 || loaderAcceptsAudio(request)) return;
  if (!request.downloadDestinationPath().empty()) {
    fnd::FileManager::removeItem(request.downloadDestinationPath());
    // The suffix must stay the one loadAudioWithCachedPost gives the temporary file.
    fnd::FileManager::removeItem(request.downloadDestinationPath() + ".download");
  }
}

}  // namespace

// The pointer is allocated once and never deleted, so the loader stays usable while other statics
// are being destroyed at exit.
std::shared_ptr<QVResourceLoader> QVResourceLoader::getInstance() {
  static auto* instance = new std::shared_ptr<QVResourceLoader>(std::make_shared<QVResourceLoader>());
  return *instance;
}

QVResourceLoader::QVResourceLoader()
    : imageDownloadQueue_(std::make_shared<fnd::OperationQueue>()),
      audioDownloadQueue_(std::make_shared<fnd::OperationQueue>()) {
  // A failing request never cancels the others on either queue.
  imageDownloadQueue_->setMaxConcurrentOperationCount(kImageQueueWidth);
  audioDownloadQueue_->setMaxConcurrentOperationCount(kAudioQueueWidth);
  // One place more than the limit, because addInProgressRequest appends before it drops the
  // oldest: 8 allowed gives 9 places.
  inProgressRequests_.reserve(static_cast<size_t>(requestsMaxCount_) + 1);
}

void QVResourceLoader::resetForTesting() {
  imageDownloadQueue_->cancelAllOperations();
  audioDownloadQueue_->cancelAllOperations();
  for (const auto& request : inProgressRequests_) request->clearDelegatesAndCancel();
  inProgressRequests_.clear();
  inProgressEnable_ = true;
  cachedDownloadDelegate_.reset();
}

RUXI_RESET_HOOK(QVResourceLoader, 20) { QVResourceLoader::getInstance()->resetForTesting(); }

// ---- Image queue -------------------------------------------------------------------------------

void QVResourceLoader::loadImageRequest(const std::shared_ptr<NQHTTPRequest>& request) {
  fnd::assertMainThread();
  if (request) getInstance()->imageDownloadQueue().addOperation(request);
}

// Requests that were running when the list is emptied no longer count towards the limit. Eight
// more can start before one is cancelled, and the earlier ones find nothing to remove when they
// end.
void QVResourceLoader::cancelAllImageDownloadRequest() {
  fnd::assertMainThread();
  auto loader = getInstance();
  loader->imageDownloadQueue().cancelAllOperations();
  // The single resources keep running; they are only no longer counted.
  loader->inProgressRequests_.clear();
}

// ---- Audio queue -------------------------------------------------------------------------------

void QVResourceLoader::loadAudioRequest(const std::shared_ptr<NQHTTPRequest>& request) {
  // The request is queued as it stands. If its delegate is this loader but it carries no row, the
  // callbacks below ignore it.
  if (request) getInstance()->audioDownloadQueue().addOperation(request);
}

// Gives null when the entry is not an object or is an object of another class. The callbacks rely
// on this to skip requests that are not offline downloads.
std::shared_ptr<CachedPost> QVResourceLoader::rowOfRequest(const NQHTTPRequest& request) {
  const fnd::Value& held = request.userInfo()[kLoaderRowKey];
  return held.isObject() ? std::dynamic_pointer_cast<CachedPost>(held.object()) : nullptr;
}

void QVResourceLoader::loadAudioWithCachedPost(const std::shared_ptr<CachedPost>& row) {
  fnd::assertMainThread();
  if (!row || !row->audioUrl().isString()) return;
  std::optional<std::string> audioUrl = row->audioUrl().string();
  std::optional<std::string> destination = QVOfflineFileManager::localCacheAudioFilePathWithURL(audioUrl);
  // Checked before the address, so a row that has neither a local path nor a fetchable address
  // only produces the toast.
  if (!destination) {
    QVToastPoster::post("缓存文件创建失败.");
    return;
  }
  auto loader = getInstance();
  std::optional<fnd::URL> url = loaderWebURL(audioUrl);
  if (!url) {
    // Nothing is fetched from any other kind of address: the row fails at once.
    loader->errorStatStatusCode(audioUrl, 0);
    // The delegate hears this before the method returns. Unlike a failure in requestFailed, it
    // shows no toast and leaves the other queued downloads alone.
    if (auto delegate = loader->cachedDownloadDelegate()) delegate->cachedPostDownloadFailure(row);
    return;
  }
  auto request = NQHTTPRequest::requestWithURL(*url);
  request->setMediumType(1);
  request->setTimeOutSeconds(kLoaderAudioTimeOut);
  request->setEncryptData(true);
  request->setNumberOfTimesToRetryOnTimeout(kLoaderAudioRetries);
  request->setDownloadDestinationPath(*destination);
  request->setRequestMethod("GET");
  request->setCachePolicy(NQCachePolicyNoRead | NQCachePolicyNoWrite);
  // Resuming continues from this file, which is why loaderDropRefusedBody has to delete it after a
  // refused reply: otherwise audio would be appended to an error page.
  request->setTemporaryFileDownloadPath(*destination + ".download");
  request->setAllowResumeForFileDownloads(true);
  request->setShowAccurateProgress(true);
  request->setDelegate(loader);
  request->setDownloadProgressDelegate(loader);
  // The request shares ownership of the row, so the row lives at least until the callbacks have
  // used it.
  request->setUserInfo(fnd::Dictionary{{kLoaderRowKey, fnd::Value(row)}});
  // Queued last, since the request may start as soon as it is added and needs all its settings by
  // then.
  loader->audioDownloadQueue().addOperation(request);
}

void QVResourceLoader::removeDownloadCachedPost(const std::shared_ptr<CachedPost>& row) {
  if (!row || !row->audioUrl().isString()) return;
  const std::string audioUrl = row->audioUrl().string();
  // Matching is by address and not by row object, so any row with the same audio URL cancels the
  // download, and duplicates in the queue are all cancelled.
  for (const auto& op : getInstance()->audioDownloadQueue().operations()) {
    auto request = std::dynamic_pointer_cast<NQHTTPRequest>(op);
    if (request && request->url().absoluteString() == audioUrl) request->cancel();
  }
}

void QVResourceLoader::cancelAllAudioDownloadRequest() { getInstance()->audioDownloadQueue().cancelAllOperations(); }

// Lists the callbacks this class handles. Another one implemented here has to be named in this
// test too, or the loader denies having it.
bool QVResourceLoader::respondsToSelector(std::string_view selector) const {
  return selector == kNQRequestFinishedSelector || selector == kNQRequestFailedSelector ||
         selector == kNQRequestDidReceiveBytesSelector;
}

// Finishing only means that a reply came. Whether it counts as a download is decided by
// loaderAcceptsAudio, so an error page ends in the failure path below.
void QVResourceLoader::requestFinished(const std::shared_ptr<NQHTTPRequest>& request) {
  auto row = request ? rowOfRequest(*request) : nullptr;
  if (!row) return;
  auto delegate = cachedDownloadDelegate();
  if (loaderAcceptsAudio(*request)) {
    if (delegate) delegate->cachedPostDownloadFinshed(row);
    // The size is divided as an integer before the cast, so it is in whole kilobytes rounded down:
    // 1536 bytes are recorded as 1, and 900 bytes as 0.
    succeedStatMediaTypeSpentTimeResponseDataSize("audio", request->timeSpent(),
                                                  static_cast<double>(request->contentLength() / 1024));
    return;
  }
  // A refused body (an error page, a redirect's text) is no offline file.
  loaderDropRefusedBody(*request);
  // Told after the deletion, so a delegate that looks at the disk or queues the row again does not
  // meet the refused body.
  if (delegate) delegate->cachedPostDownloadFailure(row);
  errorStatStatusCode(request->url().absoluteString(), request->responseStatusCode());
}

void QVResourceLoader::requestFailed(const std::shared_ptr<NQHTTPRequest>& request) {
  auto row = request ? rowOfRequest(*request) : nullptr;
  if (!row) return;
  auto delegate = cachedDownloadDelegate();
  // Audio that was cut off midway had an accepted reply, so its partial file survives this call
  // and the next attempt can resume.
  loaderDropRefusedBody(*request);
  if (request->isCancelled()) {
    if (delegate) delegate->cachedPostDownloadCancleed(row);
  } else {
    QVToastPoster::post("文件缓存失败");
    // One real failure stops the whole audio queue. Requests cancelled here that come back to this
    // method take the branch above, so the user does not get a toast for each of them.
    cancelAllAudioDownloadRequest();
    // Called after the queue is cancelled, so a download the delegate queues in response is not
    // swept away with the rest.
    if (delegate) delegate->cachedPostDownloadFailure(row);
  }
  // Both branches reach this, so a cancelled download also adds a failed record.
  errorStatStatusCode(request->url().absoluteString(), request->responseStatusCode());
}

void QVResourceLoader::requestDidReceiveBytes(const std::shared_ptr<NQHTTPRequest>& request, int64_t bytes) {
  auto row = request ? rowOfRequest(*request) : nullptr;
  auto delegate = cachedDownloadDelegate();
  if (!row || !delegate) return;
  // A negative count becomes 0; converted directly to unsigned, it would turn into a huge number.
  uint64_t reported = bytes > 0 ? static_cast<uint64_t>(bytes) : 0;
  // With 50000 bytes read in all and a report of 4096, the delegate gets 4096: the amount of this
  // step, not a running total.
  delegate->cachedPostDownloadingTotalSizeDownloadSize(row, request->contentLength(),
                                                       std::min(request->totalBytesRead(), reported));
}

// ---- Single resources --------------------------------------------------------------------------

void QVResourceLoader::loadImageWithUrl(const std::optional<std::string>& url) {
  if (!url) return;
  // Null blocks are allowed, because each is tested before it is called.
  loadResourceWithUrlDestFilePathUseCacheTypeSuccessFailure(url, std::nullopt, true, "image", nullptr, nullptr);
}

void QVResourceLoader::loadImageWithUrlSuccessFailure(const std::optional<std::string>& url, DataBlock success,
                                                      FailureBlock failure) {
  loadResourceWithUrlDestFilePathUseCacheTypeSuccessFailure(url, std::nullopt, true, "image", std::move(success),
                                                            std::move(failure));
}

void QVResourceLoader::loadImageDoNotUseCacheWithUrlSuccessFailure(const std::optional<std::string>& url,
                                                                   DataBlock success, FailureBlock failure) {
  loadResourceWithUrlDestFilePathUseCacheTypeSuccessFailure(url, std::nullopt, false, "image", std::move(success),
                                                            std::move(failure));
}

void QVResourceLoader::loadResourceWithUrlUseCacheTypeSuccessFailure(const std::optional<std::string>& url,
                                                                     bool useCache,
                                                                     const std::optional<std::string>& type,
                                                                     DataBlock success, FailureBlock failure) {
  loadResourceWithUrlDestFilePathUseCacheTypeSuccessFailure(url, std::nullopt, useCache, type, std::move(success),
                                                            std::move(failure));
}

void QVResourceLoader::loadResourceWithUrlDestFilePathUseCacheTypeSuccessFailure(
    const std::optional<std::string>& urlString, const std::optional<std::string>& destFilePath, bool useCache,
    const std::optional<std::string>& type, DataBlock success, FailureBlock failure) {
  fnd::assertMainThread();
  // A missing address or type returns without running either block, whereas an address that cannot
  // be fetched runs the failure block.
  if (!urlString || !type) return;
  auto loader = getInstance();
  std::optional<fnd::URL> url = loaderWebURL(urlString);
  if (!url) {
    // Nothing is fetched from any other kind of address.
    if (failure) failure();
    loader->errorStatStatusCode(urlString, 0);
    return;
  }
  // When the cache already holds the resource, neither block runs, so a caller waiting for one of
  // them must allow for this.
  if (useCache && NQDownloadCacheVyTools::cachedFileDidExistWithURL(url)) return;
  auto request = NQHTTPRequest::requestWithURL(*url);
  if (destFilePath) {
    request->setDownloadDestinationPath(*destFilePath);
    request->setTemporaryFileDownloadPath(*destFilePath + ".dl");
  }
  // Neither policy reads the cache, so a request that gets this far goes to the network. The flag
  // only decides whether the reply is stored.
  request->setCachePolicy(useCache ? NQCachePolicyNoRead : (NQCachePolicyNoRead | NQCachePolicyNoWrite));
  request->setCacheStoragePolicy(NQCacheStoragePermanent);
  addInProgressRequest(request);
  // The request owns its blocks, so a strong pointer captured in them would form a cycle and the
  // request would never be freed.
  std::weak_ptr<NQHTTPRequest> weak = request;
  std::string mediaType = *type;
  request->setCompletionBlock([weak, success, mediaType] {
    // Holds the request until the block ends, even after removeInProgressRequest has dropped the
    // list's reference.
    auto finished = weak.lock();
    if (!finished) return;
    auto body = finished->responseData();
    fnd::Bytes empty;
    const fnd::Bytes& data = body ? *body : empty;
    // The status is not checked first, so a caller that depends on the content must check it
    // itself, as loadAudioFilterWithNameDestFilePathSuccessFailure does. The bytes are passed by
    // reference and may be a local empty buffer, so the block must copy what it wants to keep.
    if (success) success(data);
    auto loader = getInstance();
    loader->succeedStatMediaTypeSpentTimeResponseDataSize(mediaType, finished->timeSpent(), NSDataVyGZIP::sizeKB(data));
    removeInProgressRequest(finished);
    // The length that came, as sent (before any decoding), or the file's.
    uint64_t received = 0;
    // The content length counts bytes as sent. A compressed body of 3000 bytes that unpacks to
    // 10000 is complete, but comparing the unpacked size would throw it out of the cache. A file
    // that is missing, perhaps because the success block deleted it, counts as 0.
    if (!finished->downloadDestinationPath().empty()) {
      auto attributes = fnd::FileManager::attributes(finished->downloadDestinationPath());
      received = attributes ? attributes->size : 0;
    } else if (auto raw = finished->rawResponseData()) {
      received = raw->size();
    }
    int status = finished->responseStatusCode();
    bool incomplete = received == 0 || received != finished->contentLength();
    // With a content length of 5000, 3200 bytes received is incomplete. A 301 or 302 body is only
    // the redirect's text, so it must not stay cached as the resource even when its length is
    // right.
    if (incomplete || status == 301 || status == 302) {
      NQDownloadCacheVyTools::removeCachedDataForURL(finished->url());
      // After a redirect the final address can differ from the one asked for, so the entry is
      // removed under both.
      if (auto original = finished->originalURL()) NQDownloadCacheVyTools::removeCachedDataForURL(*original);
    }
  });
  request->setFailedBlock([weak, failure] {
    auto failed = weak.lock();
    if (!failed) return;
    if (failure) failure();
    getInstance()->errorStatStatusCode(failed->url().absoluteString(), failed->responseStatusCode());
    removeInProgressRequest(failed);
  });
  // Starts outside both queues, so cancelling either queue does not stop it. Within this class,
  // being pushed off the in-progress list or a reset does.
  request->startAsynchronous();
}

void QVResourceLoader::loadAudioFilterWithNameDestFilePathSuccessFailure(const std::string& name,
                                                                         const std::string& destFilePath,
                                                                         DataBlock success, FailureBlock failure) {
  // The name is lower-cased and then escaped, so "Night Rain" asks for "night%20rain.caf".
  std::string url = kWS_StaticOrigin() + "/lib/audio/" + fnd::percentEncode(fnd::toLower(name)) + ".caf";
  // What came is a loop only when the mixer can read it: 16-bit mono PCM at
  // 16 kHz with samples. Anything else (an error page, a cut body) is deleted
  // and reported as a failure, so no unusable file passes for a loop.
  auto checked = [destFilePath, success = std::move(success), failure](const fnd::Bytes& data) {
    std::unique_ptr<media::AudioFile> file;
    // The order of the tests matters: the format is read only once opening has succeeded and given
    // a file.
    bool usable = media::AudioFile::open(destFilePath, &file) == media::kNoErr && file &&
                  file->dataFormat().isPCM16() && file->dataFormat().sampleRate == 16000 &&
                  file->dataFormat().channelsPerFrame == 1 && file->packetCount() > 0;
    // Closes the file before the success block uses the path or the removal below deletes it.
    file.reset();
    if (usable) {
      if (success) success(data);
      return;
    }
    LOG::error("Audio", "downloaded audio filter unusable: %@", destFilePath);
    fnd::FileManager::removeItem(destFilePath);
    if (failure) failure();
  };
  // The check holds its own copy of the failure block, so a failed transfer and an unusable file
  // both reach the caller the same way. Cache use is off, so the early return for cached resources
  // cannot skip the download.
  loadResourceWithUrlDestFilePathUseCacheTypeSuccessFailure(url, destFilePath, false, "audio", std::move(checked),
                                                            std::move(failure));
}

void QVResourceLoader::addInProgressRequest(const std::shared_ptr<NQHTTPRequest>& request) {
  if (!request) return;
  auto loader = getInstance();
  auto& list = loader->inProgressRequests_;
  list.push_back(request);
  if (static_cast<long>(list.size()) > loader->requestsMaxCount_) {
    // With a limit of 8, the ninth request makes the size 9 and the first one leaves. It is held
    // here so that it outlives the erase, and it is off the list before it is cancelled, so the
    // list is already consistent if cancelling leads back to it.
    auto oldest = list.front();
    list.erase(list.begin());
    oldest->clearDelegatesAndCancel();
  }
}

void QVResourceLoader::removeInProgressRequest(const std::shared_ptr<NQHTTPRequest>& request) {
  if (!request) return;
  auto& list = getInstance()->inProgressRequests_;
  // Compares pointers and not addresses, so another request for the same URL stays. A request that
  // is no longer listed changes nothing.
  list.erase(std::remove(list.begin(), list.end(), request), list.end());
}

// ---- Statistics --------------------------------------------------------------------------------

void QVResourceLoader::succeedStatMediaTypeSpentTimeResponseDataSize(const std::string& type, double seconds,
                                                                     double kilobytes) {
  // Read once so that both records name the same network even if the connection changes in
  // between.
  std::string network = loaderNetworkWord();
  auto stat = FWStat::getInstance();
  stat->addStatObjectForType(
      fnd::Value::dict({{"mediaType", type}, {"network", network}, {"failed", false}, {"timeSpent", seconds}}), 10);
  stat->addStatObjectForType(
      fnd::Value::dict({{"type", type + network}, {"time", seconds}, {"size", static_cast<float>(kilobytes)}}), 13);
}

// The status is joined to the address, so a 404 ends in "-404" and an address that was never
// fetched ends in "-0". The fallback used when there is no address carries no status.
void QVResourceLoader::errorStatStatusCode(const std::optional<std::string>& url, long statusCode) {
  // Without an address the record names the product's site.
  std::string failedUrl =
      url && !url->empty() ? fnd::format("%@-%ld", fnd::Value(*url), statusCode) : "http://" + kWS_WebDomain();
  FWStat::getInstance()->addStatObjectForType(
      fnd::Value::dict(
          {{"mediaType", "audio"}, {"network", loaderNetworkWord()}, {"failed", true}, {"failedUrl", failedUrl}}),
      10);
}
