// The HTTP client's response cache: where entries lie, reading them, deciding
// under a request's policy whether one stands in for the network, storing
// (written behind for replies in memory), removing, and its folders.
#include "Class/RUXI-network/NQ/NQDownloadCache.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <random>

#include "Class/RUXI-Common/Images/UIImage+WebPP.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Crypto.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UI/Image.h"

namespace {

using Guard = std::lock_guard<fnd::RecursiveLock>;

// A longer extension is filed as "html" by fileExtensionForURL().
constexpr size_t kMaxExtensionLength = 10;

void logLine(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

bool hasPolicy(int policy, int bit) { return (policy & bit) != 0; }

// The folder name kept in the user defaults, when it has the form this cache writes.
std::optional<std::string> storedFolderName() {
  fnd::Value v = fnd::UserDefaults::standard().objectForKey(NQDownloadCache::kFolderName);
  if (!v.isString()) return std::nullopt;
  const std::string& name = v.string();
  std::string prefix = NQDownloadCache::kFolderName;
  if (!fnd::hasPrefix(name, prefix)) return std::nullopt;
  std::string number = name.substr(prefix.size());
  // Accepts what setNewCatchPath() makes from 0 to 99: a suffix of 7 or 42 passes, while 07, 100
  // or no number at all does not.
  if (number.empty() || number.size() > 2 || (number.size() == 2 && number[0] == '0')) return std::nullopt;
  for (char c : number) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  return name;
}

std::string currentFolderName() { return storedFolderName().value_or(NQDownloadCache::kFolderName); }

std::vector<std::string> listCaches() {
  return fnd::FileManager::contentsOfDirectory(fnd::AppHome::cachesPath()).value_or(std::vector<std::string>{});
}

// Cache files are written atomically but not flushed (see the header).
bool writeEntryFile(const std::string& path, const fnd::Bytes& bytes) {
  // The write is tried first and the folder made only when that fails, so the usual case needs no
  // check of the folder. After making it, the write is tried once more.
  if (fnd::FileManager::writeFileWithoutFlush(path, bytes)) return true;
  fnd::ErrorRef error;
  if (!fnd::FileManager::createDirectory(fnd::deletingLastPathComponent(path), true, &error)) {
    logLine(fnd::format("error %@", error));
    return false;
  }
  if (fnd::FileManager::writeFileWithoutFlush(path, bytes)) return true;
  logLine(fnd::format("error writing cache file %@", fnd::lastPathComponent(path)));
  return false;
}

bool writeHeadersFile(const std::string& path, const fnd::Value& headers) {
  auto bytes = fnd::writePropertyList(headers);
  return bytes && writeEntryFile(path, *bytes);
}

}  // namespace

NQDownloadCache::NQDownloadCache() = default;

NQDownloadCache::~NQDownloadCache() {
  {
    Guard hold(accessLock_);
    finishWrites();
  }
  if (watch_ >= 0) ::close(watch_);
}

// Opens the folder named in the user defaults on first use. setStoragePath() empties its session
// store, so session entries of an earlier run are gone by then. The cache has to be held by a
// shared pointer, because deleteInBackground() takes a weak one from it.
std::shared_ptr<NQDownloadCache> NQDownloadCache::sharedCache() {
  static const std::shared_ptr<NQDownloadCache> cache = [] {
    auto c = std::make_shared<NQDownloadCache>();
    c->setStoragePath(fnd::appendPathComponent(fnd::AppHome::cachesPath(), currentFolderName()));
    return c;
  }();
  return cache;
}

// ---- Policies ----

int NQDownloadCache::defaultCachePolicy() {
  Guard hold(accessLock_);
  return defaultCachePolicy_;
}

void NQDownloadCache::setDefaultCachePolicy(int cachePolicy) {
  Guard hold(accessLock_);
  // A default of NQCachePolicyUseDefault would stand for itself, so 0 is kept as 4.
  defaultCachePolicy_ = cachePolicy == NQCachePolicyUseDefault ? NQCachePolicyRevalidateWhenStale : cachePolicy;
}

// ---- Storage ----

std::string NQDownloadCache::storagePath() {
  Guard hold(accessLock_);
  return storagePath_;
}

// Moves the cache to another folder. Queued replies are written first, as they hold paths under
// the old one. The folder and its two stores are made when absent; a failure leaves storagePath_
// empty, and then lookups find nothing and store() declines. The session store starts empty, and
// each way out passes through watchStores(), so that the watch and found_ belong to the new path.
void NQDownloadCache::setStoragePath(const std::string& path) {
  Guard hold(accessLock_);
  finishWrites();
  if (!storagePath_.empty() && path == storagePath_) clearCachedResponsesForStoragePolicy(NQCacheStorageSession);
  storagePath_ = path;
  if (path.empty()) {
    watchStores();
    return;
  }
  for (const std::string& folder :
       {path, fnd::appendPathComponent(path, kSessionStoreName), fnd::appendPathComponent(path, kPermanentStoreName)}) {
    if (fnd::FileManager::fileExists(folder) && !fnd::FileManager::isDirectory(folder)) {
      logLine(fnd::format("Cannot create a directory for the cache at '%@', because a file already exists", folder));
      storagePath_.clear();
      watchStores();
      return;
    }
    if (!fnd::FileManager::isDirectory(folder) && !fnd::FileManager::createDirectory(folder, false)) {
      logLine(fnd::format("Failed to create a directory for the cache at '%@'", folder));
      storagePath_.clear();
      watchStores();
      return;
    }
  }
  clearCachedResponsesForStoragePolicy(NQCacheStorageSession);
  watchStores();
}

// Starts the watch anew and forgets found_, whose answers hold only while changes to their files
// are reported. One descriptor watches both stores or there is no watch at all: if either cannot
// be added, watch_ stays -1 and find() keeps no answers.
void NQDownloadCache::watchStores() {
  found_.clear();
  if (watch_ >= 0) ::close(watch_);
  watch_ = -1;
  if (storagePath_.empty()) return;
  int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) return;  // no watch: lookups go to the file system
  constexpr uint32_t kChanges = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO |
                                IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
  for (int policy : {NQCacheStorageSession, NQCacheStoragePermanent}) {
    if (::inotify_add_watch(fd, storeFolder(policy).c_str(), kChanges) < 0) {
      ::close(fd);
      return;
    }
  }
  watch_ = fd;
}

// Takes in the events since the last lookup and drops the found_ entries they touch; it must run
// before found_ is consulted. Headers and body together decide an answer, so a change to
// "K.cachedheaders" also drops "K.html". The descriptor does not block, so the loop ends once no
// event is left.
void NQDownloadCache::applyChanges() {
  if (watch_ < 0) return;
  alignas(inotify_event) char buffer[8192];
  bool lost = false;
  for (;;) {
    ssize_t n = ::read(watch_, buffer, sizeof buffer);
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      break;
    }
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      // Events differ in length: the name after the fixed part is counted in len, and the next
      // event starts behind it.
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      if (event->mask & (IN_Q_OVERFLOW | IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) {
        lost = true;
        continue;
      }
      if (event->len == 0) continue;
      // "<key>.cachedheaders" or "<key>.<extension>": every entry of the key goes.
      std::string_view name(event->name);
      std::string key(name.substr(0, name.find('.')));
      if (key.empty()) continue;  // a temporary file; its rename names the target
      // found_ is ordered, so the entries of one key lie together from lower_bound on. The dot
      // keeps out a longer key with the same beginning.
      for (auto it = found_.lower_bound(key); it != found_.end() && fnd::hasPrefix(it->first, key + ".");) {
        it = found_.erase(it);
      }
    }
  }
  // A folder replaced or removed, or changes lost: watch afresh.
  if (lost) watchStores();
}

// Answers from the queue, from found_ or from the disk, in that order, with accessLock_ held by
// the caller. The result refers to a static, a thread-local or an element of found_, which a later
// call may replace, so callers copy what they need before letting the lock go. A body without
// usable headers gives a path but no headers. Misses are remembered too, until a change in the
// stores drops them.
const NQDownloadCache::Found& NQDownloadCache::find(const fnd::URL& url) {
  static const Found kNothing;
  auto key = keyForURL(url);
  if (storagePath_.empty() || !key) return kNothing;
  std::string name = *key + "." + fileExtensionForURL(url);
  if (const QueuedWrite* queued = queuedWrite(*key)) {
    // Its files, once written, are what a lookup finds first: the session
    // store is searched before the permanent one. Any other case is looked up
    // on disk, once written.
    if (queued->session && queued->dataName == name) {
      static thread_local Found pending;
      pending.dataPath = queued->dataPath;
      pending.headers = queued->headers;
      return pending;
    }
    finishWrites();
  }
  // Comes before the files are read: a change made during the read stays in the watch and drops
  // this answer at the next lookup.
  applyChanges();
  if (watch_ >= 0) {
    auto it = found_.find(name);
    if (it != found_.end()) return it->second;
  }
  Found found;
  found.dataPath = pathToFile(name);
  if (!found.dataPath.empty()) {
    auto headers = readHeaders(pathToFile(*key + ".cachedheaders"));
    auto body = fnd::FileManager::attributes(found.dataPath);
    if (headers && body && !isTorn(*headers, body->size)) found.headers = std::move(headers);
  }
  static thread_local Found unkept;
  if (watch_ < 0) {
    unkept = std::move(found);
    return unkept;
  }
  if (found_.size() >= 1024) found_.clear();
  return found_.insert_or_assign(std::move(name), std::move(found)).first->second;
}

std::string NQDownloadCache::storeFolder(int storagePolicy) const {
  if (storagePath_.empty()) return {};
  return fnd::appendPathComponent(storagePath_,
                                  storagePolicy == NQCacheStorageSession ? kSessionStoreName : kPermanentStoreName);
}

std::string NQDownloadCache::storeFolderForStoragePolicy(int storagePolicy) {
  Guard hold(accessLock_);
  return storeFolder(storagePolicy);
}

// Writes the queue out first, so that a reply only just stored can be found; pathToFileOnDisk() is
// the bare search.
std::string NQDownloadCache::pathToFile(const std::string& file) {
  Guard hold(accessLock_);
  if (storagePath_.empty()) return {};
  finishWrites();
  return pathToFileOnDisk(file);
}

std::string NQDownloadCache::pathToFileOnDisk(const std::string& file) const {
  if (storagePath_.empty()) return {};
  // find() counts on this order when it answers from a queued session reply.
  for (int policy : {NQCacheStorageSession, NQCacheStoragePermanent}) {
    std::string path = fnd::appendPathComponent(storeFolder(policy), file);
    if (fnd::FileManager::fileExists(path)) return path;
  }
  return {};
}

// The MD5 of the URL's text as 32 upper-case hex digits, taken without one trailing slash:
// addresses ending in "/list" and "/list/" share an entry, while "/list//" has its own.
std::optional<std::string> NQDownloadCache::keyForURL(const fnd::URL& url) {
  std::string text = url.absoluteString();
  if (text.empty()) return std::nullopt;
  if (text.back() == '/') text.pop_back();
  return fnd::hexUpper(fnd::md5(text));
}

const std::set<std::string>& NQDownloadCache::fileExtensionsToHandleAsHTML() {
  // Constant, and never destroyed: the network thread may still file a reply
  // while the program exits and the other statics go.
  static const auto* extensions = new std::set<std::string>{"asp", "aspx", "jsp", "php", "rb", "py", "pl", "cgi"};
  return *extensions;
}

// Chooses the body file's extension. "a.png" gives "png" and "a.PNG" gives "PNG", but "a.php" and
// "a.PHP" both give "html", as scripts are compared in lower case. No extension, or one of more
// than 10 characters, gives "html" as well.
std::string NQDownloadCache::fileExtensionForURL(const fnd::URL& url) {
  std::string ext = url.pathExtension();
  if (ext.empty() || ext.size() > kMaxExtensionLength) return "html";
  for (char c : ext) {
    bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!alnum) return "html";  // nothing but letters and digits ever reaches a file name
  }
  if (fileExtensionsToHandleAsHTML().count(fnd::toLower(ext))) return "html";
  return ext;
}

// ---- Paths ----

std::string NQDownloadCache::pathToCachedResponseHeadersForURL(const fnd::URL& url) {
  auto key = keyForURL(url);
  return key ? pathToFile(*key + ".cachedheaders") : std::string();
}

std::string NQDownloadCache::pathToCachedResponseDataForURL(const fnd::URL& url) {
  auto key = keyForURL(url);
  return key ? pathToFile(*key + "." + fileExtensionForURL(url)) : std::string();
}

std::string NQDownloadCache::pathToStoreCachedResponseHeadersForRequest(NQHTTPRequest& request) {
  Guard hold(accessLock_);
  auto key = keyForURL(request.url());
  if (storagePath_.empty() || !key) return {};
  return fnd::appendPathComponent(storeFolder(request.cacheStoragePolicy()), *key + ".cachedheaders");
}

std::string NQDownloadCache::pathToStoreCachedResponseDataForRequest(NQHTTPRequest& request) {
  Guard hold(accessLock_);
  fnd::URL url = request.url();
  auto key = keyForURL(url);
  if (storagePath_.empty() || !key) return {};
  return fnd::appendPathComponent(storeFolder(request.cacheStoragePolicy()), *key + "." + fileExtensionForURL(url));
}

// ---- Reading ----

std::optional<fnd::Dictionary> NQDownloadCache::readHeaders(const std::string& path) {
  if (path.empty()) return std::nullopt;
  Guard hold(accessLock_);
  finishWrites();
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    readHeaders_.erase(path);
    return std::nullopt;
  }
  // Device, inode, size and both times identify the file as it was parsed. While all agree, the
  // kept dictionary is returned without parsing again; one difference drops it. They are taken
  // before the read, so a file replaced in between fails the next comparison.
  ReadHeaders seen;
  seen.device = static_cast<uint64_t>(st.st_dev);
  seen.inode = static_cast<uint64_t>(st.st_ino);
  seen.size = static_cast<uint64_t>(st.st_size);
  seen.modified = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  seen.changed = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  auto it = readHeaders_.find(path);
  if (it != readHeaders_.end()) {
    const ReadHeaders& was = it->second;
    if (was.device == seen.device && was.inode == seen.inode && was.size == seen.size &&
        was.modified == seen.modified && was.changed == seen.changed) {
      return was.headers;
    }
    readHeaders_.erase(it);
  }
  fnd::Value headers = fnd::readPropertyListFile(path);
  // A damaged or foreign headers file counts as nothing stored.
  if (!headers.isDict()) return std::nullopt;
  constexpr size_t kMaxReadHeaders = 256;
  if (readHeaders_.size() >= kMaxReadHeaders) readHeaders_.clear();
  seen.headers = *headers.dictPtr();
  readHeaders_.emplace(path, std::move(seen));
  return *headers.dictPtr();
}

// Headers and body are two files, neither flushed, so a sudden stop can leave a pair that does not
// match. Headers that give a length of 500 beside a body of 300 bytes are torn, and so is a length
// that is negative or not a number.
bool NQDownloadCache::isTorn(const fnd::Dictionary& headers, uint64_t bodySize) {
  const fnd::Value& length = headers[kBodyLengthHeader];
  // Entries from before the length was kept were flushed whole.
  if (length.isNil()) return false;
  return !length.isNumber() || length.int64Value() < 0 || static_cast<uint64_t>(length.int64Value()) != bodySize;
}

std::optional<fnd::Dictionary> NQDownloadCache::cachedResponseHeadersForURL(const fnd::URL& url) {
  return usableEntryHeaders(url);
}

std::optional<fnd::Bytes> NQDownloadCache::cachedResponseDataForURL(const fnd::URL& url) {
  Guard hold(accessLock_);
  finishWrites();  // the body is read from its file
  const Found& found = find(url);
  if (!found.headers) return std::nullopt;
  auto body = fnd::FileManager::readFile(found.dataPath);
  // Checked again as read: the file may have changed since it was looked at.
  if (!body || isTorn(*found.headers, body->size())) return std::nullopt;
  return body;
}

std::optional<fnd::Dictionary> NQDownloadCache::usableEntryHeaders(const fnd::URL& url) {
  Guard hold(accessLock_);
  return find(url).headers;
}

// ---- Deciding ----

std::optional<double> NQDownloadCache::expiryDateForRequest(NQHTTPRequest& request, double maxAge) {
  return NQHTTPRequest::expiryDateForRequestMaxAge(request, maxAge);
}

// The order of the tests decides when several bits are set. NoRead comes before the rest, and
// NoLoad answers true without looking for an entry. With RevalidateWhenStale and FallbackToCache
// (4 + 64 = 68), a request still under way needs a current entry, while a complete one may use a
// stale one.
bool NQDownloadCache::canUseCachedDataForRequest(NQHTTPRequest& request) {
  int policy = request.cachePolicy();
  if (hasPolicy(policy, NQCachePolicyNoRead)) return false;
  if (hasPolicy(policy, NQCachePolicyNoLoad)) return true;
  // The entry's headers are read once for the whole decision.
  auto stored = usableEntryHeaders(request.url());
  if (!stored) return false;
  if (hasPolicy(policy, NQCachePolicyOnlyIfNotCached)) return true;
  if (request.complete() && hasPolicy(policy, NQCachePolicyFallbackToCache)) return true;
  if (hasPolicy(policy, NQCachePolicyRevalidateWhenStale)) return isEntryCurrent(request, *stored);
  if (hasPolicy(policy, NQCachePolicyRevalidateAlways)) {
    // Until headers have arrived there is nothing to check the entry against, so the server is
    // asked.
    if (request.responseHeaders().empty()) return false;
    return isEntryCurrent(request, *stored);
  }
  return false;
}

bool NQDownloadCache::isCachedDataCurrentForRequest(NQHTTPRequest& request) {
  Guard hold(accessLock_);
  auto stored = usableEntryHeaders(request.url());
  return stored && isEntryCurrent(request, *stored);
}

// A 304 settles the question at once. For a complete request with headers, both validators must be
// present on both sides and equal. If they are, or if it is too early to compare, the stored
// expiry still has to be now or later, and an entry without one is not current; with
// shouldRespectCacheControlHeaders_ off the expiry is not looked at.
bool NQDownloadCache::isEntryCurrent(NQHTTPRequest& request, const fnd::Dictionary& stored) const {
  if (request.responseStatusCode() == 304) return true;
  const fnd::Dictionary& received = request.responseHeaders();
  if (!received.empty() && request.complete()) {
    for (const char* validator : {"Etag", "Last-Modified"}) {
      std::string now = NQHTTPRequest::headerValue(received, validator);
      std::string then = NQHTTPRequest::headerValue(stored, validator);
      if (now.empty() || then.empty() || now != then) return false;
    }
  }
  if (!shouldRespectCacheControlHeaders_) return true;
  const fnd::Value& expires = stored[kExpiresHeader];
  return expires.isNumber() && expires.doubleValue() >= fnd::now();
}

bool NQDownloadCache::serverAllowsResponseCachingForRequest(NQHTTPRequest& request) {
  const fnd::Dictionary& headers = request.responseHeaders();
  std::string cacheControl = fnd::toLower(NQHTTPRequest::headerValue(headers, "Cache-Control"));
  if (cacheControl == "no-cache" || cacheControl == "no-store") return false;
  return fnd::toLower(NQHTTPRequest::headerValue(headers, "Pragma")) != "no-cache";
}

// ---- Storing ----

void NQDownloadCache::storeResponseForRequest(NQHTTPRequest& request, double maxAge) { store(request, maxAge, false); }

bool NQDownloadCache::queueResponseForRequest(NQHTTPRequest& request, double maxAge) {
  return store(request, maxAge, true);
}

// Serves both entry points. The result says only whether writing was left for later, so false
// stands for a reply written now as well as for one refused. Refused are failed requests, replies
// without headers, the NoWrite policy, statuses outside the five listed and, when cache headers
// are respected, replies the server forbids to store. Only a body in memory that is not WebP can
// be queued; a downloaded file or a WebP image is handled at once.
bool NQDownloadCache::store(NQHTTPRequest& request, double maxAge, bool queue) {
  Guard hold(accessLock_);
  if (request.error() || request.responseHeaders().empty() || hasPolicy(request.cachePolicy(), NQCachePolicyNoWrite)) {
    return false;
  }
  int status = request.responseStatusCode();
  if (status != 200 && status != 301 && status != 302 && status != 303 && status != 307) return false;
  if (shouldRespectCacheControlHeaders_ && !serverAllowsResponseCachingForRequest(request)) return false;

  std::string headerPath = pathToStoreCachedResponseHeadersForRequest(request);
  std::string dataPath = pathToStoreCachedResponseDataForRequest(request);
  if (headerPath.empty() || dataPath.empty()) return false;

  fnd::Dictionary headers = request.responseHeaders();
  for (const auto& name : headers.keys()) {
    // Cookies may carry the session token: they never reach a cache file.
    bool cookie = fnd::caseInsensitiveEquals(name, "Set-Cookie") || fnd::caseInsensitiveEquals(name, "Set-Cookie2");
    bool encoding = request.isResponseCompressed() && fnd::caseInsensitiveEquals(name, "Content-Encoding");
    if (cookie || encoding) headers.remove(name);
  }
  // Without an expiry the key is not set here, and isEntryCurrent() needs it while cache headers
  // are respected.
  if (auto expires = NQHTTPRequest::expiryDateForRequestMaxAge(request, maxAge)) {
    headers.set(kExpiresHeader, fnd::Value(*expires));
  }
  headers.set(kStatusCodeHeader, fnd::Value(status));

  // The body first, the headers (with the body's length) last: an entry is
  // whole only when both agree.
  std::optional<uint64_t> bodyLength;
  std::shared_ptr<fnd::Bytes> body;
  if (request.downloadDestinationPath().empty()) {
    body = request.responseData();
    if (!body) return false;
  }
  const bool webp = NQHTTPRequest::headerValue(request.responseHeaders(), "Content-Type") == "image/webp";
  if (queue && body && !webp) {
    // A backlog (the writer gets no processor time) is written here first.
    constexpr size_t kMostQueued = 32;
    if (queuedWrites_.size() >= kMostQueued) finishWrites();
    headers.set(kBodyLengthHeader, fnd::Value(static_cast<int64_t>(body->size())));
    const bool session = request.cacheStoragePolicy() == NQCacheStorageSession;
    std::string dataName = fnd::lastPathComponent(dataPath);  // "<key>.<extension>"
    std::string key = dataName.substr(0, dataName.find('.'));
    // The entry holds all that the write needs, so the request may be gone by then. A second reply
    // for the same URL goes behind the first and is the one queuedWrite() finds.
    queuedWrites_.push_back(
        std::make_shared<QueuedWrite>(QueuedWrite{std::move(key), std::move(dataName), session, std::move(dataPath),
                                                  std::move(headerPath), std::move(body), std::move(headers)}));
    return true;
  }
  // Written now, after what was queued before it.
  finishWrites();
  if (body && !webp) {
    if (writeEntryFile(dataPath, *body)) bodyLength = body->size();
  } else if (body) {
    // Kept as JPEG.
    auto image = UIImageWebPP::imageWithWebPData(*body);
    if (!image) {
      // An entry without its body is never used.
      fnd::FileManager::removeItem(dataPath);
      fnd::FileManager::removeItem(headerPath);
      return false;
    }
    fnd::Bytes jpeg = image->jpegData(1.0);
    // The length kept is that of the JPEG, not of the WebP received, because isTorn() compares it
    // with the file.
    if (writeEntryFile(dataPath, jpeg)) bodyLength = jpeg.size();
  } else if (request.downloadDestinationPath() != dataPath) {
    // An older body has to go first, since copying does not replace an existing target.
    fnd::FileManager::removeItem(dataPath);
    if (fnd::FileManager::copyItem(request.downloadDestinationPath(), dataPath)) {
      if (auto copied = fnd::FileManager::attributes(dataPath)) bodyLength = copied->size;
    }
  } else if (auto downloaded = fnd::FileManager::attributes(dataPath)) {
    bodyLength = downloaded->size;
  }
  // With no body in place, older headers must go too, or they would describe a body that is
  // missing or changed.
  if (!bodyLength) {
    fnd::FileManager::removeItem(headerPath);
    return false;
  }
  headers.set(kBodyLengthHeader, fnd::Value(static_cast<int64_t>(*bodyLength)));
  writeHeadersFile(headerPath, fnd::Value(headers));
  return false;
}

// Takes the oldest entry first, one each turn. An entry leaves the queue only at the turn after
// its write, so lookups are answered from memory until its files are there.
void NQDownloadCache::writeStoredResponses() {
  // The files are written without the lock, so that lookups (which answer
  // from the queue) do not wait for the disk; a call that needs the disk waits
  // for the write in hand and writes the rest itself (finishWrites).
  for (;;) {
    std::shared_ptr<QueuedWrite> next;
    {
      Guard hold(accessLock_);
      while (!queuedWrites_.empty() && queuedWrites_.front()->written) queuedWrites_.pop_front();
      if (queuedWrites_.empty()) return;
      // The shared pointer keeps the entry alive if finishWrites() clears the queue meanwhile; its
      // written flag then makes writeQueued() return at once.
      next = queuedWrites_.front();
    }
    // Nothing done under writingLock_ may take accessLock_: finishWrites() takes them in the
    // opposite order, and the two threads could block each other.
    std::lock_guard<std::mutex> io(writingLock_);
    writeQueued(*next);
  }
}

// Searches from the newest, because a URL may be queued twice and the last reply is the one that
// ends up on disk.
const NQDownloadCache::QueuedWrite* NQDownloadCache::queuedWrite(const std::string& key) const {
  for (auto it = queuedWrites_.rbegin(); it != queuedWrites_.rend(); ++it) {
    if ((*it)->key == key) return it->get();
  }
  return nullptr;
}

// Needs writingLock_. The headers are written only after the body succeeded; otherwise older ones
// are removed, so that they do not vouch for a body that was not stored. The entry is marked
// written either way, so a failed write is not tried again.
void NQDownloadCache::writeQueued(QueuedWrite& queued) {
  if (queued.written) return;
  if (writeEntryFile(queued.dataPath, *queued.body)) {
    writeHeadersFile(queued.headerPath, fnd::Value(queued.headers));
  } else {
    fnd::FileManager::removeItem(queued.headerPath);
  }
  queued.written = true;
}

// Needs accessLock_, which keeps the queue still. Waiting for writingLock_ lets a write in hand
// end, and that entry is then passed over. It runs before work on the files themselves, so that no
// queued reply turns up behind that work.
void NQDownloadCache::finishWrites() {
  if (queuedWrites_.empty()) return;
  std::lock_guard<std::mutex> io(writingLock_);
  for (const auto& queued : queuedWrites_) writeQueued(*queued);
  queuedWrites_.clear();
}

// Changes the entry in the store named by the request's own storage policy; with no entry or no
// expiry to work out, nothing is written. readHeaders() writes the queue out first, so a reply
// just queued gets its new expiry too.
void NQDownloadCache::updateExpiryForRequest(NQHTTPRequest& request, double maxAge) {
  std::string path = pathToStoreCachedResponseHeadersForRequest(request);
  auto headers = readHeaders(path);
  if (!headers) return;
  auto expires = NQHTTPRequest::expiryDateForRequestMaxAge(request, maxAge);
  if (!expires) return;
  headers->set(kExpiresHeader, fnd::Value(*expires));
  writeHeadersFile(path, fnd::Value(*headers));
}

// ---- Removing ----

void NQDownloadCache::removeCachedDataForURL(const fnd::URL& url) {
  Guard hold(accessLock_);
  // A reply still queued is written first, so that it is removed with the rest and cannot reappear
  // later.
  finishWrites();
  std::string headers = pathToCachedResponseHeadersForURL(url);
  if (!headers.empty()) fnd::FileManager::removeItem(headers);
  std::string data = pathToCachedResponseDataForURL(url);
  if (!data.empty()) fnd::FileManager::removeItem(data);
}

void NQDownloadCache::removeCachedDataForRequest(NQHTTPRequest& request) { removeCachedDataForURL(request.url()); }

// Removes the store's folder whole and makes it again. The watch was tied to the removed folder,
// so it has to be set up anew. Writing the queue out beforehand keeps a waiting reply from
// returning to the emptied store.
void NQDownloadCache::clearCachedResponsesForStoragePolicy(int storagePolicy) {
  Guard hold(accessLock_);
  finishWrites();
  std::string folder = storeFolder(storagePolicy);
  if (folder.empty() || !fnd::FileManager::isDirectory(folder)) return;
  fnd::FileManager::removeItem(folder);
  fnd::FileManager::createDirectory(folder, false);
  watchStores();
}

// ---- Folder handling ----

bool NQDownloadCache::cachedFileDidExistWithURL(const fnd::URL& url) {
  // The headers alone count here: unlike find(), this neither compares the body nor writes the
  // queue out.
  auto key = keyForURL(url);
  if (!key) return false;
  Guard hold(accessLock_);
  if (storagePath_.empty()) return false;
  // A queued reply's headers file is on its way; without one, the disk is current for the key.
  return queuedWrite(*key) || !pathToFileOnDisk(*key + ".cachedheaders").empty();
}

// Gives the time of the headers file in one store; a policy other than permanent means the session
// store. updateExpiryForRequest() rewrites that file, so it moves this date as well.
std::optional<double> NQDownloadCache::modifiedDateWithURL(const fnd::URL& url, int storagePolicy) {
  auto key = keyForURL(url);
  std::string folder;
  {
    Guard hold(accessLock_);
    finishWrites();
    folder = storeFolder(storagePolicy == NQCacheStoragePermanent ? NQCacheStoragePermanent : NQCacheStorageSession);
  }
  if (!key || folder.empty()) return std::nullopt;
  auto attributes = fnd::FileManager::attributes(fnd::appendPathComponent(folder, *key + ".cachedheaders"));
  if (!attributes) return std::nullopt;
  return attributes->modificationDate;
}

// The record has a mutex of its own, so the background job can clear it without waiting for cache
// work under accessLock_.
std::set<std::string> NQDownloadCache::foldersBeingDeleted() {
  std::lock_guard<std::mutex> hold(deletingMutex_);
  return std::set<std::string>(beingDeleted_.begin(), beingDeleted_.end());
}

// Records the names before the job starts, so that setNewCatchPath() can avoid folders about to
// vanish. The job holds the cache weakly: if the cache is gone, the folders are still removed and
// only the record is left alone.
void NQDownloadCache::deleteInBackground(std::vector<std::string> names, bool notify) {
  {
    std::lock_guard<std::mutex> hold(deletingMutex_);
    beingDeleted_.insert(names.begin(), names.end());
  }
  std::string caches = fnd::AppHome::cachesPath();
  std::weak_ptr<NQDownloadCache> weak = weak_from_this();
  fnd::globalQueue(fnd::QueuePriority::Low).async([weak, names, caches, notify] {
    for (const auto& name : names) fnd::FileManager::removeItem(fnd::appendPathComponent(caches, name));
    if (auto self = weak.lock()) {
      std::lock_guard<std::mutex> hold(self->deletingMutex_);
      for (const auto& name : names) {
        auto it = self->beingDeleted_.find(name);
        if (it != self->beingDeleted_.end()) self->beingDeleted_.erase(it);
      }
    }
    if (notify) fnd::dispatchMain([] { fnd::NotificationCenter::defaultCenter().post(NQDownloadCache::kFolderName); });
  });
}

// Picks a random free number from 0 to 99. Names on disk, names being deleted and the current one
// are taken: with 0 to 97 in use, the choice is between 98 and 99.
void NQDownloadCache::setNewCatchPath() {
  Guard hold(accessLock_);
  std::string current = currentFolderName();
  std::set<std::string> taken;
  for (const auto& name : listCaches()) taken.insert(name);
  for (const auto& name : foldersBeingDeleted()) taken.insert(name);
  taken.insert(current);

  std::random_device seed;
  std::mt19937 random(seed());
  std::vector<std::string> free;
  for (int i = 0; i < 100; ++i) {
    std::string name = kFolderName + std::to_string(i);
    if (!taken.count(name)) free.push_back(name);
  }
  std::string chosen;
  if (!free.empty()) {
    chosen = free[std::uniform_int_distribution<size_t>(0, free.size() - 1)(random)];
  } else {
    // Every number is in use: any name but the current one.
    do {
      chosen = kFolderName + std::to_string(std::uniform_int_distribution<int>(0, 99)(random));
    } while (chosen == current);
  }
  setStoragePath(fnd::appendPathComponent(fnd::AppHome::cachesPath(), chosen));
  // Kept so that sharedCache() opens this folder at the next launch and the launch clean-up spares
  // it.
  fnd::UserDefaults::standard().setObject(fnd::Value(chosen), kFolderName);
  fnd::UserDefaults::standard().synchronize();
}

// Empties the cache by moving away from it: the folders with the base name, the current one
// included, go to background deletion and a new one is opened. The deletion is recorded before the
// new name is chosen, so while a number is free the new folder is not among the doomed.
void NQDownloadCache::removeCachedPath() {
  Guard hold(accessLock_);
  if (storagePath_.empty()) return;
  // writeEntryFile() makes a missing folder, so a reply written later could bring a deleted one
  // back.
  finishWrites();
  std::vector<std::string> doomed;
  for (const auto& name : listCaches()) {
    if (fnd::contains(name, kFolderName)) doomed.push_back(name);
  }
  deleteInBackground(std::move(doomed), true);
  setNewCatchPath();
}

RUXI_STATELESS(NQDownloadCacheHtmlExtensions, "a constant set of file extensions, made once");
