// NQHTTPRequest: the system's HTTP client. One object per HTTP exchange, with
// its redirects, retries and authentication round trips.
//
// Contract:
// - A request is an operation that runs concurrently. startAsynchronous() puts
//   it on the shared queue (4 at a time); any other OperationQueue may run it;
//   startSynchronous() runs it on the calling thread. Requests live in
//   std::shared_ptr (make them with requestWithURL or std::make_shared).
// - Whatever started it, the exchange runs on one thread: the network thread
//   (one for the process, its run loop never ends) or, for a synchronous
//   request, the caller's thread, whose loop then runs in the private mode
//   "NQHTTPRequestRunLoopMode". Stream, status timer (0.25 s), retries,
//   redirects and credential resumes all happen there.
// - Every callback to the delegate, the queue, blocks and progress receivers
//   arrives on the main thread; the network thread never waits for it. A
//   receiver cleared before a queued delivery runs gets nothing.
// - cancel() and clearDelegatesAndCancel() may be called from any thread and
//   return at once; the failure (code 4) is reported once.
// - Each request has its own recursive lock, held while the exchange thread
//   works on it; the accessors of url, requestMethod, delegate, queue and the
//   progress receivers take it. Set the other fields before starting.
// - Failures are errors of the domain "NQHTTPRequestErrorDomain", codes 1-11
//   (NQErrorType). A 4xx reply other than 401/407 is no failure: error() stays
//   empty, but a delegate answering the failure selector receives it.
// - Secrets (passwords, cookies, tokens in URLs) never reach a log.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Class/RUXI-network/NQ/NQCacheDelegate.h"
#include "Class/RUXI-network/NQ/NQHTTPRequestDelegate.h"
#include "Class/RUXI-network/NQ/NQHTTPRequestTypes.h"
#include "Class/RUXI-network/NQ/NQProgressDelegate.h"
#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Lock.h"
#include "Platform/Foundation/Operation.h"
#include "Platform/Foundation/URL.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Foundation/ClassRegistry.h"

namespace fnd {
class RunLoop;
class Timer;
class OperationQueue;
}  // namespace fnd
namespace net {
class HTTPMessage;
class HTTPReadStream;
class HTTPCookie;
class HTTPAuthentication;
class URLCredential;
struct ClientIdentity;
enum class StreamEvent : int;
}  // namespace net
class NQDataDecompressor;

class NQHTTPRequest : public fnd::Operation {
 public:
  using Block = std::function<void()>;
  using HeadersBlock = std::function<void(const fnd::Dictionary& headers)>;
  using ProgressBlock = std::function<void(uint64_t size, uint64_t total)>;
  using SizeBlock = std::function<void(int64_t size)>;
  using DataBlock = std::function<void(const fnd::Bytes& data)>;

  // ---- Creation ----
  // initWithURL: a request with every default; keep it in a shared_ptr.
  explicit NQHTTPRequest(const fnd::URL& newURL);
  ~NQHTTPRequest() override;
  static NQHTTPRequestRef requestWithURL(const fnd::URL& newURL);
  static NQHTTPRequestRef requestWithURLUsingCache(const fnd::URL& newURL,
                                                   const std::shared_ptr<NQCacheDelegate>& cache);
  static NQHTTPRequestRef requestWithURLUsingCacheAndCachePolicy(const fnd::URL& newURL,
                                                                 const std::shared_ptr<NQCacheDelegate>& cache,
                                                                 int policy);
  RUXI_CLASS(NQHTTPRequest, fnd::Operation)
  std::string description() const override;

  // ---- Running and stopping ----
  void startAsynchronous();
  void startSynchronous();
  void start() override;
  void main() override;
  void cancel() override;
  // Detaches delegate, queue, progress receivers and blocks, then cancels: no
  // callback reaches them afterwards.
  void clearDelegatesAndCancel();
  bool isCancelled() const override;
  bool isExecuting() const override;
  bool isFinished() const override;
  bool isConcurrent() const override { return true; }
  // Seconds since startDate, 0 when there is none.
  double timeSpent() const;
  // A HEAD twin measuring this request (for a queue that shows accurate progress).
  NQHTTPRequestRef HEADRequest();
  // copyWithZone: a new request of the same kind with the copied settings.
  NQHTTPRequestRef copyWithZone() const;

  // ---- Building ----
  void setRequestMethod(const std::string& method);
  std::string requestMethod() const;
  void setURL(const fnd::URL& newURL);
  fnd::URL url() const;
  // addRequestHeader:value: adds or replaces a header.
  void addRequestHeaderValue(const std::string& header, const std::string& value);
  void appendPostData(const fnd::Bytes& data);
  void appendPostData(std::string_view data);
  void appendPostDataFromFile(const std::string& file);
  // Measures the body, compresses it when asked, fixes the method, adds Content-Length.
  virtual void buildPostBody();
  virtual void buildRequestHeaders();
  void applyCookieHeader();
  void applyAuthorizationHeader();
  void addBasicAuthenticationHeaderWithUsernameAndPassword(const std::string& theUsername,
                                                           const std::string& thePassword);

  // ---- Reading ----
  // The body; a compressed reply that waited is inflated once per raw body
  // (the first call, or the check of a finished reply, inflates; later calls
  // share that copy; nullptr when it fails), else rawResponseData itself.
  std::shared_ptr<fnd::Bytes> responseData() const;
  // The body decoded with responseEncoding, as UTF-8; nullopt without data.
  std::optional<std::string> responseString() const;
  // True when the body is its own string (UTF-8 as it came): a reader may use
  // responseData() where it would copy responseString().
  bool responseDataIsItsString() const;
  bool isResponseCompressed() const;
  // The answer of a receiver asked to approve a redirect.
  void redirectToURL(const fnd::URL& newURL);

  // ---- Authentication ----
  void retryUsingSuppliedCredentials();
  void cancelAuthentication();

  // ---- Proxies and connections ----
  // The "id" of the request's connection record.
  std::optional<uint64_t> connectionID() const;

  // ---- Receivers ----
  std::shared_ptr<NQHTTPRequestDelegate> delegate() const;
  void setDelegate(const std::shared_ptr<NQHTTPRequestDelegate>& newDelegate);
  std::shared_ptr<NQHTTPRequestDelegate> queue() const;
  // The queue receiver answers both protocols (a network queue); retained.
  template <class Q>
  void setQueue(const std::shared_ptr<Q>& newQueue) {
    setQueueReceivers(newQueue, newQueue);
  }
  void setQueueReceivers(std::shared_ptr<NQHTTPRequestDelegate> asDelegate,
                         std::shared_ptr<NQProgressDelegate> asProgress);
  std::shared_ptr<NQProgressDelegate> uploadProgressDelegate() const;
  void setUploadProgressDelegate(const std::shared_ptr<NQProgressDelegate>& receiver);
  std::shared_ptr<NQProgressDelegate> downloadProgressDelegate() const;
  void setDownloadProgressDelegate(const std::shared_ptr<NQProgressDelegate>& receiver);

  // ---- Blocks (run on the main thread, released there) ----
  void setStartedBlock(Block block);
  void setHeadersReceivedBlock(HeadersBlock block);
  // Runs on success (and for a 4xx status). Hides fnd::Operation's completion block.
  void setCompletionBlock(Block block);
  void setFailedBlock(Block block);
  void setBytesReceivedBlock(ProgressBlock block);
  void setBytesSentBlock(ProgressBlock block);
  void setDownloadSizeIncrementedBlock(SizeBlock block);
  void setUploadSizeIncrementedBlock(SizeBlock block);
  // When set, the body is handed over in pieces instead of being stored.
  void setDataReceivedBlock(DataBlock block);
  void setAuthenticationNeededBlock(Block block);
  void setProxyAuthenticationNeededBlock(Block block);
  void setRequestRedirectedBlock(Block block);
  // Work on a finished reply that belongs off the main thread (reading the
  // body): when set, a request running on the network thread runs it once the
  // reply is complete (there for a small reply, else on a global queue) and
  // reports the finish on the main thread after it, with what it returned in
  // replyReading(). It must hold nothing that has to be
  // released on the main thread. A synchronous request, or one finishing on
  // the main thread, does not run it (replyReading() stays empty).
  using ReplyReader = std::function<std::shared_ptr<void>(NQHTTPRequest& request)>;
  void setReplyReader(ReplyReader reader);
  std::shared_ptr<void> replyReading() const;

  // ---- Class facilities ----
  static double defaultTimeOutSeconds();
  static void setDefaultTimeOutSeconds(double newTimeOutSeconds);
  // RUXI <version> (<model>; <system> <version>; <locale> ; <platform>), built once.
  static std::optional<std::string> defaultUserAgentString();
  static void setDefaultUserAgentString(const std::optional<std::string>& agent);
  static std::vector<NQCookieRef> sessionCookies();
  static void setSessionCookies(std::optional<std::vector<NQCookieRef>> newSessionCookies);
  static void addSessionCookie(const NQCookieRef& newCookie);
  static void clearSession();
  static std::vector<NQSessionCredentialsRecordRef> sessionCredentialsStore();
  static std::vector<NQSessionCredentialsRecordRef> sessionProxyCredentialsStore();
  static void storeAuthenticationCredentialsInSessionStore(const NQSessionCredentialsRecordRef& record);
  static void storeProxyAuthenticationCredentialsInSessionStore(const NQSessionCredentialsRecordRef& record);
  static void removeAuthenticationCredentialsFromSessionStore(const NQCredentials& credentials);
  static void removeProxyAuthenticationCredentialsFromSessionStore(const NQCredentials& credentials);
  NQSessionCredentialsRecordRef findSessionAuthenticationCredentials();
  NQSessionCredentialsRecordRef findSessionProxyAuthenticationCredentials();
  static void saveCredentialsForHostPortProtocolRealm(const std::shared_ptr<net::URLCredential>& credentials,
                                                      const std::string& host, int port, const std::string& protocol,
                                                      const std::string& realm);
  static void saveCredentialsForProxyPortRealm(const std::shared_ptr<net::URLCredential>& credentials,
                                               const std::string& host, int port, const std::string& realm);
  static std::shared_ptr<net::URLCredential> savedCredentialsForHostPortProtocolRealm(const std::string& host, int port,
                                                                                      const std::string& protocol,
                                                                                      const std::string& realm);
  static std::shared_ptr<net::URLCredential> savedCredentialsForProxyPortProtocolRealm(const std::string& host,
                                                                                       int port,
                                                                                       const std::string& protocol,
                                                                                       const std::string& realm);
  static void removeCredentialsForHostPortProtocolRealm(const std::string& host, int port, const std::string& protocol,
                                                        const std::string& realm);
  static void removeCredentialsForProxyPortRealm(const std::string& host, int port, const std::string& realm);
  // nullopt when no file exists at the path.
  static std::optional<std::string> mimeTypeForFileAtPath(const std::string& path);
  void performThrottling();
  static bool isBandwidthThrottled();
  static unsigned long maxBandwidthPerSecond();
  static void setMaxBandwidthPerSecond(unsigned long bytes);
  static void incrementBandwidthUsedInLastSecond(unsigned long bytes);
  static void measureBandwidthUsage();
  static void recordBandwidthUsage();
  static unsigned long averageBandwidthUsedPerSecond();
  static unsigned long maxUploadReadLength();
  static void setShouldThrottleBandwidthForWWAN(bool throttle);
  static void throttleBandwidthForWWANUsingLimit(unsigned long limit);
  static void registerForNetworkReachabilityNotifications();
  static void unsubscribeFromNetworkReachabilityNotifications();
  static void reachabilityChanged();
  static bool isNetworkReachableViaWWAN();
  static fnd::OperationQueue& sharedQueue();
  static void setDefaultCache(const std::shared_ptr<NQCacheDelegate>& cache);
  static std::shared_ptr<NQCacheDelegate> defaultCache();
  static bool isNetworkInUse();
  static void setShouldUpdateNetworkActivityIndicator(bool shouldUpdate);
  static void showNetworkActivityIndicator();
  static void hideNetworkActivityIndicator();
  static void hideNetworkActivityIndicatorAfterDelay();
  static void hideNetworkActivityIndicatorIfNeeeded();
  // The network thread's run loop (the thread is made on first use).
  static fnd::RunLoop& threadForRequest(const NQHTTPRequest* request = nullptr);
  static bool isMultitaskingSupported();
  static std::string base64forData(const fnd::Bytes& theData);
  static std::optional<double> expiryDateForRequestMaxAge(NQHTTPRequest& request, double maxAge);
  static std::optional<double> dateFromRFC1123String(const std::string& string);
  // Either out-parameter may be null; unknown charsets leave *encoding alone.
  static void parseMimeTypeAndResponseEncodingFromContentType(std::string* mimeType, std::string* encoding,
                                                              const std::string& contentType);
  // Deletes the file; true when none exists or it was deleted (error: code 8).
  static bool removeFileAtPathError(const std::string& path, fnd::ErrorRef* err);
  static void expirePersistentConnections();
  // A header value by case-insensitive name, "" when missing.
  static std::string headerValue(const fnd::Dictionary& headers, std::string_view name);
  // Counters and pool, for tests and diagnostics.
  static int runningRequestCount();
  static std::vector<NQConnectionRecordRef> persistentConnectionsPool();

  // ---- Properties ----
  std::optional<fnd::URL> originalURL() const { return originalURL_; }
  void setOriginalURL(const std::optional<fnd::URL>& u) { originalURL_ = u; }
  std::optional<fnd::URL> redirectURL() const { return redirectURL_; }
  std::shared_ptr<fnd::Bytes> postBody() const { return postBody_; }
  void setPostBody(std::shared_ptr<fnd::Bytes> body) { postBody_ = std::move(body); }
  std::shared_ptr<fnd::Bytes> compressedPostBody() const { return compressedPostBody_; }
  bool shouldStreamPostDataFromDisk() const { return shouldStreamPostDataFromDisk_; }
  void setShouldStreamPostDataFromDisk(bool v) { shouldStreamPostDataFromDisk_ = v; }
  const std::string& postBodyFilePath() const { return postBodyFilePath_; }
  void setPostBodyFilePath(const std::string& v) { postBodyFilePath_ = v; }
  const std::string& compressedPostBodyFilePath() const { return compressedPostBodyFilePath_; }
  void setCompressedPostBodyFilePath(const std::string& v) { compressedPostBodyFilePath_ = v; }
  bool didCreateTemporaryPostDataFile() const { return didCreateTemporaryPostDataFile_; }
  void setDidCreateTemporaryPostDataFile(bool v) { didCreateTemporaryPostDataFile_ = v; }
  const fnd::Dictionary& requestHeaders() const { return requestHeaders_; }
  void setRequestHeaders(const fnd::Dictionary& v) { requestHeaders_ = v; }
  bool haveBuiltRequestHeaders() const { return haveBuiltRequestHeaders_; }
  void setHaveBuiltRequestHeaders(bool v) { haveBuiltRequestHeaders_ = v; }
  const fnd::Dictionary& responseHeaders() const { return responseHeaders_; }
  void setResponseHeaders(const fnd::Dictionary& v) { responseHeaders_ = v; }
  const std::vector<NQCookieRef>& requestCookies() const { return requestCookies_; }
  std::vector<NQCookieRef>& mutableRequestCookies() { return requestCookies_; }
  void setRequestCookies(const std::vector<NQCookieRef>& v) { requestCookies_ = v; }
  const std::vector<NQCookieRef>& responseCookies() const { return responseCookies_; }
  void setResponseCookies(const std::vector<NQCookieRef>& v) { responseCookies_ = v; }
  bool useCookiePersistence() const { return useCookiePersistence_; }
  void setUseCookiePersistence(bool v) { useCookiePersistence_ = v; }
  bool useKeychainPersistence() const { return useKeychainPersistence_; }
  void setUseKeychainPersistence(bool v) { useKeychainPersistence_ = v; }
  bool useSessionPersistence() const { return useSessionPersistence_; }
  void setUseSessionPersistence(bool v) { useSessionPersistence_ = v; }
  bool allowCompressedResponse() const { return allowCompressedResponse_; }
  void setAllowCompressedResponse(bool v) { allowCompressedResponse_ = v; }
  bool shouldCompressRequestBody() const { return shouldCompressRequestBody_; }
  void setShouldCompressRequestBody(bool v) { shouldCompressRequestBody_ = v; }
  const std::string& downloadDestinationPath() const { return downloadDestinationPath_; }
  void setDownloadDestinationPath(const std::string& v) { downloadDestinationPath_ = v; }
  const std::string& temporaryFileDownloadPath() const { return temporaryFileDownloadPath_; }
  void setTemporaryFileDownloadPath(const std::string& v) { temporaryFileDownloadPath_ = v; }
  const std::string& temporaryUncompressedDataDownloadPath() const { return temporaryUncompressedDataDownloadPath_; }
  void setTemporaryUncompressedDataDownloadPath(const std::string& v) { temporaryUncompressedDataDownloadPath_ = v; }
  bool complete() const { return complete_; }
  void setComplete(bool v) { complete_ = v; }
  bool finished() const { return finished_; }
  bool cancelled() const { return isCancelled(); }
  fnd::ErrorRef error() const;
  void setError(const fnd::ErrorRef& e);
  const std::string& username() const { return username_; }
  // The user name and password belong to the origin of the URL the request
  // has when they are set (its first URL when set before it has one): they are
  // offered to no other origin a redirect leads to.
  void setUsername(const std::string& v);
  const std::string& password() const { return password_; }
  void setPassword(const std::string& v);
  const std::string& userAgentString() const { return userAgentString_; }
  void setUserAgentString(const std::string& v) { userAgentString_ = v; }
  const std::string& domain() const { return domain_; }
  void setDomain(const std::string& v) { domain_ = v; }
  const std::string& proxyUsername() const { return proxyUsername_; }
  void setProxyUsername(const std::string& v) { proxyUsername_ = v; }
  const std::string& proxyPassword() const { return proxyPassword_; }
  void setProxyPassword(const std::string& v) { proxyPassword_ = v; }
  const std::string& proxyDomain() const { return proxyDomain_; }
  void setProxyDomain(const std::string& v) { proxyDomain_ = v; }
  std::shared_ptr<fnd::Bytes> rawResponseData() const { return rawResponseData_; }
  void setRawResponseData(std::shared_ptr<fnd::Bytes> v) { rawResponseData_ = std::move(v); }
  std::shared_ptr<net::HTTPMessage> requestMessage() const { return request_; }
  std::shared_ptr<net::HTTPReadStream> readStream() const { return readStream_; }
  std::shared_ptr<net::HTTPAuthentication> requestAuthentication() const { return requestAuthentication_; }
  NQCredentials requestCredentials() const { return requestCredentials_; }
  void setRequestCredentials(const NQCredentials& v) { requestCredentials_ = v; }
  int authenticationRetryCount() const { return authenticationRetryCount_; }
  const std::string& authenticationScheme() const { return authenticationScheme_; }
  void setAuthenticationScheme(const std::string& v) { authenticationScheme_ = v; }
  const std::string& authenticationRealm() const { return authenticationRealm_; }
  bool shouldPresentAuthenticationDialog() const { return shouldPresentAuthenticationDialog_; }
  void setShouldPresentAuthenticationDialog(bool v) { shouldPresentAuthenticationDialog_ = v; }
  bool shouldPresentProxyAuthenticationDialog() const { return shouldPresentProxyAuthenticationDialog_; }
  void setShouldPresentProxyAuthenticationDialog(bool v) { shouldPresentProxyAuthenticationDialog_ = v; }
  std::shared_ptr<net::HTTPAuthentication> proxyAuthentication() const { return proxyAuthentication_; }
  NQCredentials proxyCredentials() const { return proxyCredentials_; }
  void setProxyCredentials(const NQCredentials& v) { proxyCredentials_ = v; }
  int proxyAuthenticationRetryCount() const { return proxyAuthenticationRetryCount_; }
  const std::string& proxyAuthenticationScheme() const { return proxyAuthenticationScheme_; }
  const std::string& proxyAuthenticationRealm() const { return proxyAuthenticationRealm_; }
  int responseStatusCode() const { return responseStatusCode_; }
  void setResponseStatusCode(int v) { responseStatusCode_ = v; }
  const std::string& responseStatusMessage() const { return responseStatusMessage_; }
  uint64_t contentLength() const { return contentLength_; }
  void setContentLength(uint64_t v) { contentLength_ = v; }
  uint64_t partialDownloadSize() const { return partialDownloadSize_; }
  void setPartialDownloadSize(uint64_t v) { partialDownloadSize_ = v; }
  uint64_t postLength() const { return postLength_; }
  void setPostLength(uint64_t v) { postLength_ = v; }
  uint64_t totalBytesRead() const { return totalBytesRead_; }
  void setTotalBytesRead(uint64_t v) { totalBytesRead_ = v; }
  uint64_t totalBytesSent() const { return totalBytesSent_; }
  uint64_t lastBytesRead() const { return lastBytesRead_; }
  uint64_t lastBytesSent() const { return lastBytesSent_; }
  fnd::RecursiveLock& cancelledLock() const { return cancelledLock_; }
  const std::string& didStartSelector() const { return didStartSelector_; }
  void setDidStartSelector(const std::string& v) { didStartSelector_ = v; }
  const std::string& didReceiveResponseHeadersSelector() const { return didReceiveResponseHeadersSelector_; }
  void setDidReceiveResponseHeadersSelector(const std::string& v) { didReceiveResponseHeadersSelector_ = v; }
  const std::string& willRedirectSelector() const { return willRedirectSelector_; }
  void setWillRedirectSelector(const std::string& v) { willRedirectSelector_ = v; }
  const std::string& didFinishSelector() const { return didFinishSelector_; }
  void setDidFinishSelector(const std::string& v) { didFinishSelector_ = v; }
  const std::string& didFailSelector() const { return didFailSelector_; }
  void setDidFailSelector(const std::string& v) { didFailSelector_ = v; }
  const std::string& didReceiveDataSelector() const { return didReceiveDataSelector_; }
  void setDidReceiveDataSelector(const std::string& v) { didReceiveDataSelector_ = v; }
  std::optional<double> lastActivityTime() const { return lastActivityTime_; }
  void setLastActivityTime(std::optional<double> v) { lastActivityTime_ = v; }
  double timeOutSeconds() const { return timeOutSeconds_; }
  void setTimeOutSeconds(double v) { timeOutSeconds_ = v; }
  bool shouldResetUploadProgress() const { return shouldResetUploadProgress_; }
  void setShouldResetUploadProgress(bool v) { shouldResetUploadProgress_ = v; }
  bool shouldResetDownloadProgress() const { return shouldResetDownloadProgress_; }
  void setShouldResetDownloadProgress(bool v) { shouldResetDownloadProgress_ = v; }
  NQHTTPRequestRef mainRequest() const { return mainRequest_.lock(); }
  void setMainRequest(const NQHTTPRequestRef& v) { mainRequest_ = v; }
  bool showAccurateProgress() const { return showAccurateProgress_; }
  void setShowAccurateProgress(bool v) { showAccurateProgress_ = v; }
  bool updatedProgress() const { return updatedProgress_; }
  bool haveBuiltPostBody() const { return haveBuiltPostBody_; }
  void setHaveBuiltPostBody(bool v) { haveBuiltPostBody_ = v; }
  uint64_t uploadBufferSize() const { return uploadBufferSize_; }
  // Text encodings are IANA charset names ("ISO-8859-1", "UTF-8").
  const std::string& defaultResponseEncoding() const { return defaultResponseEncoding_; }
  void setDefaultResponseEncoding(const std::string& v) { defaultResponseEncoding_ = v; }
  const std::string& responseEncoding() const { return responseEncoding_; }
  void setResponseEncoding(const std::string& v) { responseEncoding_ = v; }
  bool allowResumeForFileDownloads() const { return allowResumeForFileDownloads_; }
  void setAllowResumeForFileDownloads(bool v) { allowResumeForFileDownloads_ = v; }
  const fnd::Dictionary& userInfo() const { return userInfo_; }
  void setUserInfo(const fnd::Dictionary& v) { userInfo_ = v; }
  int64_t tag() const { return tag_; }
  void setTag(int64_t v) { tag_ = v; }
  bool useHTTPVersionOne() const { return useHTTPVersionOne_; }
  void setUseHTTPVersionOne(bool v) { useHTTPVersionOne_ = v; }
  bool shouldRedirect() const { return shouldRedirect_; }
  void setShouldRedirect(bool v) { shouldRedirect_ = v; }
  bool needsRedirect() const { return needsRedirect_; }
  int redirectCount() const { return redirectCount_; }
  bool validatesSecureCertificate() const { return validatesSecureCertificate_; }
  void setValidatesSecureCertificate(bool v) { validatesSecureCertificate_ = v; }
  std::shared_ptr<net::ClientIdentity> clientCertificateIdentity() const { return clientCertificateIdentity_; }
  void setClientCertificateIdentity(const std::shared_ptr<net::ClientIdentity>& identity);
  // Further certificates sent with the identity, DER.
  const std::vector<fnd::Bytes>& clientCertificates() const { return clientCertificates_; }
  void setClientCertificates(const std::vector<fnd::Bytes>& v) { clientCertificates_ = v; }
  const std::string& proxyHost() const { return proxyHost_; }
  void setProxyHost(const std::string& v) { proxyHost_ = v; }
  int proxyPort() const { return proxyPort_; }
  void setProxyPort(int v) { proxyPort_ = v; }
  const std::string& proxyType() const { return proxyType_; }
  void setProxyType(const std::string& v) { proxyType_ = v; }
  std::optional<fnd::URL> PACurl() const { return PACurl_; }
  void setPACurl(const std::optional<fnd::URL>& v) { PACurl_ = v; }
  int authenticationNeeded() const { return authenticationNeeded_; }
  bool shouldPresentCredentialsBeforeChallenge() const { return shouldPresentCredentialsBeforeChallenge_; }
  void setShouldPresentCredentialsBeforeChallenge(bool v) { shouldPresentCredentialsBeforeChallenge_ = v; }
  bool inProgress() const { return inProgress_; }
  bool readStreamIsScheduled() const { return readStreamIsScheduled_; }
  int numberOfTimesToRetryOnTimeout() const { return numberOfTimesToRetryOnTimeout_; }
  void setNumberOfTimesToRetryOnTimeout(int v) { numberOfTimesToRetryOnTimeout_ = v; }
  int retryCount() const { return retryCount_; }
  bool willRetryRequest() const { return willRetryRequest_; }
  bool shouldAttemptPersistentConnection() const { return shouldAttemptPersistentConnection_; }
  void setShouldAttemptPersistentConnection(bool v) { shouldAttemptPersistentConnection_ = v; }
  double persistentConnectionTimeoutSeconds() const { return persistentConnectionTimeoutSeconds_; }
  void setPersistentConnectionTimeoutSeconds(double v) { persistentConnectionTimeoutSeconds_ = v; }
  bool connectionCanBeReused() const { return connectionCanBeReused_; }
  NQConnectionRecordRef connectionInfo() const { return connectionInfo_; }
  bool shouldUseRFC2616RedirectBehaviour() const { return shouldUseRFC2616RedirectBehaviour_; }
  void setShouldUseRFC2616RedirectBehaviour(bool v) { shouldUseRFC2616RedirectBehaviour_ = v; }
  bool downloadComplete() const { return downloadComplete_; }
  std::optional<uint64_t> requestID() const { return requestID_; }
  const std::string& runLoopMode() const { return runLoopMode_; }
  void setRunLoopMode(const std::string& v) { runLoopMode_ = v; }
  std::shared_ptr<NQCacheDelegate> downloadCache() const { return downloadCache_.lock(); }
  void setDownloadCache(const std::shared_ptr<NQCacheDelegate>& cache) { downloadCache_ = cache; }
  int cachePolicy() const { return cachePolicy_; }
  void setCachePolicy(int v) { cachePolicy_ = v; }
  int cacheStoragePolicy() const { return cacheStoragePolicy_; }
  void setCacheStoragePolicy(int v) { cacheStoragePolicy_ = v; }
  bool didUseCachedResponse() const { return didUseCachedResponse_; }
  void setDidUseCachedResponse(bool v) { didUseCachedResponse_ = v; }
  double secondsToCache() const { return secondsToCache_; }
  void setSecondsToCache(double v) { secondsToCache_ = v; }
  bool shouldContinueWhenAppEntersBackground() const { return shouldContinueWhenAppEntersBackground_; }
  void setShouldContinueWhenAppEntersBackground(bool v) { shouldContinueWhenAppEntersBackground_ = v; }
  bool shouldWaitToInflateCompressedResponses() const { return shouldWaitToInflateCompressedResponses_; }
  void setShouldWaitToInflateCompressedResponses(bool v) { shouldWaitToInflateCompressedResponses_ = v; }
  bool isPACFileRequest() const { return isPACFileRequest_; }
  void setIsPACFileRequest(bool v) { isPACFileRequest_ = v; }
  bool isSynchronous() const { return isSynchronous_; }
  void setSynchronous(bool v) { isSynchronous_ = v; }
  bool encryptData() const { return encryptData_; }
  void setEncryptData(bool v) { encryptData_ = v; }
  // Callers mark media downloads; only the lowest bit is kept.
  int mediumType() const { return mediumType_ & 1; }
  void setMediumType(int v) { mediumType_ = static_cast<uint8_t>(v); }
  std::optional<double> startDate() const { return startDate_; }
  void setStartDate(std::optional<double> v) { startDate_ = v; }

  // The one byte downloaded files are combined with (exclusive-or) when
  // encryptData is set; whatever reads those files back undoes it with it.
  static constexpr uint8_t kDownloadScrambleByte = 0x5A;

 protected:
  // ---- Lifecycle steps ----
  void failWithError(const fnd::ErrorRef& theError);
  void markAsFinished();
  void cancelOnRequestThread();
  void cancelLoad();
  void handleNetworkEvent(int event);
  void setStatusTimer(const std::shared_ptr<fnd::Timer>& timer);
  void updateStatus();
  void checkRequestStatus();
  bool shouldTimeOut();
  void startRequest();

  // ---- Building steps ----
  void setupPostBody();
  bool createReadStream();

  // ---- Reading steps ----
  void readResponseHeaders();
  void parseStringEncodingFromHeaders();
  bool willRedirect();
  void performRedirect();
  bool willAskDelegateToConfirmRedirect();
  void handleBytesAvailable();
  void handleStreamComplete();
  void handleStreamError();
  bool retryUsingNewConnection();
  void useDataFromCache();
  void updatePartialDownloadSize();
  // Takes the partial size from the temporary download file as it is now and
  // sets the "Range" header to match (none when nothing is kept); false when
  // the file could not be examined (the request has failed).
  bool updateRangeFromPartialFile();
  // With a "Range" sent for a resumed download: decides from the reply's status
  // and "Content-Range" whether the body continues the partial file, replaces
  // it, or the file is already whole; false when the reply fits none (the
  // request has failed and the destination is untouched).
  bool decideResumeFromResponse();
  void scheduleReadStream();
  void unscheduleReadStream();
  void destroyReadStream();
  bool removeTemporaryDownloadFile();
  bool removeTemporaryUncompressedDownloadFile();
  bool removeTemporaryUploadFile();
  bool removeTemporaryCompressedUploadFile();

  // ---- Authentication steps ----
  void attemptToApplyCredentialsAndResume();
  void attemptToApplyProxyCredentialsAndResume();
  void answerChallenge(bool proxy);
  NQCredentials findCredentials();
  NQCredentials findProxyCredentials();
  bool applyCredentials(const NQCredentials& newCredentials);
  bool applyProxyCredentials(const NQCredentials& newCredentials);
  bool applyChallengeCredentials(bool proxy, const NQCredentials& newCredentials);
  void saveCredentialsToKeychain(const NQCredentials& newCredentials);
  void saveProxyCredentialsToKeychain(const NQCredentials& newCredentials);
  bool willAskDelegateForCredentials();
  void askDelegateForCredentials();
  bool willAskDelegateForProxyCredentials();
  void askDelegateForProxyCredentials();
  bool willAskReceiverForCredentials(bool proxy);
  void askReceiverForCredentials(bool proxy);
  bool showAuthenticationDialog();
  bool showProxyAuthenticationDialog();
  void failAuthentication();

  // ---- Callback steps ----
  void requestStarted();
  void requestReceivedResponseHeaders(const fnd::Dictionary& newResponseHeaders);
  void requestRedirected();
  void requestWillRedirectToURL(const fnd::URL& newURL);
  void requestFinished();
  void reportFinished();
  void reportFailure();
  void passOnReceivedData(const fnd::Bytes& data);
  void performBlockOnMainThread(std::function<void()> block);
  void releaseBlocksOnMainThread();
  void updateProgressIndicators();
  void updateUploadProgress();
  void updateDownloadProgress();
  void incrementDownloadSizeBy(int64_t length);
  void incrementUploadSizeBy(int64_t length);
  void removeUploadProgressSoFar();

  // ---- Proxy steps ----
  bool configureProxies();
  void fetchPACFile();
  void finishedDownloadingPACFile(const NQHTTPRequestRef& theRequest);
  void runPACScript(const std::optional<std::string>& script);
  void timeOutPACRead();
  void closePACFileRead();
  // Stops the PAC download this request waits on, giving its queue slot back.
  void cancelPACFileRequest();
  void readPACFileChunk();

  // A new request of this kind for the URL; subclasses answer their own kind.
  virtual NQHTTPRequestRef makeRequestOfSameKind(const fnd::URL& newURL) const;
  // Copies this kind's own settings into a copy (subclasses add theirs).
  virtual void copySettingsInto(NQHTTPRequest& copy) const;

  NQHTTPRequestRef self();

 private:
  struct OutputFile;
  struct PACFileRead;
  struct PACDownloadReceiver;

  // Runs fn on the thread of this request's exchange without waiting.
  void performOnRequestThread(std::function<void()> fn);
  void performOnMain(std::function<void()> fn);
  void sendDelegateSelector(const std::string& selector, const fnd::Value& argument);
  void sendProgressToQueueAndReceiver(bool upload, const std::string& selector, int64_t amount);
  void updateProgressReceiver(bool upload, double progress, double total);
  void releaseDownloadFileStreams();
  // Deletes the file at path (a failure fails the request) and forgets path.
  bool removeTemporaryFile(std::string& path);
  bool prepareDownloadStream(std::unique_ptr<OutputFile>& stream, std::string& path, bool append);
  void finishRedirectOrAuthentication();
  fnd::ErrorRef fileError(const std::string& description, const fnd::ErrorRef& underlying);
  static fnd::ErrorRef makeError(int code, const std::string& description, const fnd::ErrorRef& underlying = nullptr);
  bool shouldSendDataPieces();
  bool dataDecompressorWasUsed() const;
  template <class F>
  auto blockCopy(const F& field) const {
    std::lock_guard<fnd::RecursiveLock> lock(cancelledLock_);
    return field;
  }
  std::function<void(net::HTTPReadStream&, net::StreamEvent)> makeStreamClient();

  // Exchange state.
  fnd::URL url_;
  std::optional<fnd::URL> originalURL_;
  std::optional<fnd::URL> redirectURL_;
  std::weak_ptr<NQHTTPRequestDelegate> delegate_;
  std::shared_ptr<NQHTTPRequestDelegate> queue_;
  std::shared_ptr<NQProgressDelegate> queueProgress_;
  std::string requestMethod_ = "GET";
  std::shared_ptr<fnd::Bytes> postBody_;
  std::shared_ptr<fnd::Bytes> compressedPostBody_;
  bool shouldStreamPostDataFromDisk_ = false;
  std::string postBodyFilePath_;
  std::string compressedPostBodyFilePath_;
  bool didCreateTemporaryPostDataFile_ = false;
  std::unique_ptr<OutputFile> postBodyWriteStream_;
  fnd::Dictionary requestHeaders_;
  bool haveBuiltRequestHeaders_ = false;
  fnd::Dictionary responseHeaders_;
  std::vector<NQCookieRef> requestCookies_;
  std::vector<NQCookieRef> responseCookies_;
  bool useCookiePersistence_ = true;
  bool useKeychainPersistence_ = false;
  bool useSessionPersistence_ = true;
  bool allowCompressedResponse_ = true;
  bool shouldCompressRequestBody_ = false;
  std::string downloadDestinationPath_;
  std::string temporaryFileDownloadPath_;
  std::string temporaryUncompressedDataDownloadPath_;
  std::unique_ptr<OutputFile> fileDownloadOutputStream_;
  std::unique_ptr<OutputFile> inflatedFileDownloadOutputStream_;
  bool complete_ = false;
  // Read without the lock by cancel() on any thread.
  std::atomic<bool> finished_{false};
  bool cancelled_ = false;
  fnd::ErrorRef error_;
  std::string username_;
  std::string password_;
  std::string userAgentString_;
  std::string domain_;
  std::string proxyUsername_;
  std::string proxyPassword_;
  std::string proxyDomain_;
  std::weak_ptr<NQProgressDelegate> uploadProgressDelegate_;
  std::weak_ptr<NQProgressDelegate> downloadProgressDelegate_;
  std::shared_ptr<fnd::Bytes> rawResponseData_;
  // The inflated body and the raw body (and its length) it was made from.
  std::shared_ptr<fnd::Bytes> inflatedResponseData(fnd::ErrorRef* err) const;
  mutable fnd::Lock inflatedLock_;
  mutable std::shared_ptr<fnd::Bytes> inflated_;
  mutable std::shared_ptr<fnd::Bytes> inflatedFrom_;
  mutable size_t inflatedFromSize_ = 0;
  std::shared_ptr<net::HTTPMessage> request_;
  std::shared_ptr<net::HTTPReadStream> readStream_;
  std::shared_ptr<net::HTTPAuthentication> requestAuthentication_;
  NQCredentials requestCredentials_;
  int authenticationRetryCount_ = 0;
  std::string authenticationScheme_;
  std::string authenticationRealm_;
  bool shouldPresentAuthenticationDialog_ = false;
  bool shouldPresentProxyAuthenticationDialog_ = true;
  std::shared_ptr<net::HTTPAuthentication> proxyAuthentication_;
  NQCredentials proxyCredentials_;
  int proxyAuthenticationRetryCount_ = 0;
  std::string proxyAuthenticationScheme_;
  std::string proxyAuthenticationRealm_;
  int responseStatusCode_ = 0;
  std::string responseStatusMessage_;
  uint64_t contentLength_ = 0;
  uint64_t partialDownloadSize_ = 0;
  uint64_t postLength_ = 0;
  uint64_t totalBytesRead_ = 0;
  uint64_t totalBytesSent_ = 0;
  uint64_t lastBytesRead_ = 0;
  uint64_t lastBytesSent_ = 0;
  mutable fnd::RecursiveLock cancelledLock_;
  std::string didStartSelector_ = kNQRequestStartedSelector;
  std::string didReceiveResponseHeadersSelector_ = kNQRequestDidReceiveResponseHeadersSelector;
  std::string willRedirectSelector_ = kNQRequestWillRedirectToURLSelector;
  std::string didFinishSelector_ = kNQRequestFinishedSelector;
  std::string didFailSelector_ = kNQRequestFailedSelector;
  std::string didReceiveDataSelector_ = kNQRequestDidReceiveDataSelector;
  std::optional<double> lastActivityTime_;
  double timeOutSeconds_ = 10;
  bool shouldResetUploadProgress_ = true;
  bool shouldResetDownloadProgress_ = true;
  std::weak_ptr<NQHTTPRequest> mainRequest_;
  bool isHEADTwin_ = false;
  bool showAccurateProgress_ = true;
  bool updatedProgress_ = false;
  bool haveBuiltPostBody_ = false;
  uint64_t uploadBufferSize_ = 0;
  std::string defaultResponseEncoding_ = "ISO-8859-1";
  std::string responseEncoding_;
  bool allowResumeForFileDownloads_ = false;
  fnd::Dictionary userInfo_;
  int64_t tag_ = 0;
  bool useHTTPVersionOne_ = false;
  bool shouldRedirect_ = true;
  bool needsRedirect_ = false;
  int redirectCount_ = 0;
  bool validatesSecureCertificate_ = true;
  std::shared_ptr<net::ClientIdentity> clientCertificateIdentity_;
  std::vector<fnd::Bytes> clientCertificates_;
  std::string proxyHost_;
  int proxyPort_ = 0;
  std::string proxyType_;
  std::optional<fnd::URL> PACurl_;
  int authenticationNeeded_ = 0;
  bool shouldPresentCredentialsBeforeChallenge_ = true;
  bool inProgress_ = false;
  bool readStreamIsScheduled_ = false;
  int numberOfTimesToRetryOnTimeout_ = 0;
  int retryCount_ = 0;
  bool willRetryRequest_ = false;
  bool shouldAttemptPersistentConnection_ = true;
  double persistentConnectionTimeoutSeconds_ = 60;
  bool connectionCanBeReused_ = false;
  NQConnectionRecordRef connectionInfo_;
  std::shared_ptr<net::HTTPReadStream> previousStreamOnConnection_;
  fnd::RunLoop* previousStreamLoop_ = nullptr;
  bool shouldUseRFC2616RedirectBehaviour_ = false;
  bool downloadComplete_ = false;
  std::optional<uint64_t> requestID_;
  std::string runLoopMode_ = "kCFRunLoopDefaultMode";
  fnd::RunLoop* runLoop_ = nullptr;  // the loop running the exchange
  std::shared_ptr<fnd::Timer> statusTimer_;
  std::weak_ptr<NQCacheDelegate> downloadCache_;
  int cachePolicy_ = 0;
  int cacheStoragePolicy_ = 0;
  bool didUseCachedResponse_ = false;
  double secondsToCache_ = 0;
  bool shouldContinueWhenAppEntersBackground_ = false;
  std::optional<int64_t> backgroundTask_;
  std::unique_ptr<NQDataDecompressor> dataDecompressor_;
  bool shouldWaitToInflateCompressedResponses_ = true;
  bool isPACFileRequest_ = false;
  NQHTTPRequestRef PACFileRequest_;
  std::shared_ptr<NQHTTPRequestDelegate> PACDownloadReceiver_;
  std::unique_ptr<PACFileRead> PACFileReadStream_;
  std::shared_ptr<fnd::Bytes> PACFileData_;
  bool isSynchronous_ = false;
  Block startedBlock_;
  HeadersBlock headersReceivedBlock_;
  Block completionBlock_;
  Block failureBlock_;
  ProgressBlock bytesReceivedBlock_;
  ProgressBlock bytesSentBlock_;
  SizeBlock downloadSizeIncrementedBlock_;
  SizeBlock uploadSizeIncrementedBlock_;
  DataBlock dataReceivedBlock_;
  Block authenticationNeededBlock_;
  Block proxyAuthenticationNeededBlock_;
  Block requestRedirectedBlock_;
  ReplyReader replyReader_;
  // Its own lock: a reading handed in from a global queue must not wait for
  // the request thread, which holds the request's lock through a stream event.
  mutable fnd::Lock replyReadingLock_;
  std::shared_ptr<void> replyReading_;
  // The reading of a finished reply due on the request thread (that thread only).
  std::function<void()> pendingRead_;
  void readFinishedReplyNow();
  // The finish report is being read: the request ends on the main thread after it.
  bool finishReportQueued_ = false;
  // The reply reader when the reply is read off the request thread (not on
  // the main thread, not synchronous), else nullptr.
  ReplyReader replyReaderOffRequestThread() const;
  // The finish report (and the end of the request after it) to the main thread.
  void sendFinishReport();
  // Ends the background task and lets the blocks go, on the main thread.
  void endOnMainThread();
  bool encryptData_ = false;
  uint8_t mediumType_ = 0;
  std::optional<double> startDate_;
  bool headersRead_ = false;
  bool rebuildCookieHeaderAfterRedirect_ = false;
  // The exchange runs on a pooled connection an earlier request used.
  bool connectionWasReused_ = false;
  // "scheme://host:port" the user name and password were given for; empty
  // means the request's first URL.
  std::string credentialsOrigin_;
  // Whether username_ and password_ may go to the current URL.
  bool ownCredentialsApplyHere() const;
  // What the reply to a resumed download does with the partial file.
  enum class ResumeDisposition { StartOver, Append, AlreadyComplete };
  ResumeDisposition resumeDisposition_ = ResumeDisposition::StartOver;
};
