// Process-wide facilities of the HTTP client: default time-out and user agent,
// session cookies and credential stores, saved credentials, bandwidth
// measurement and throttling, the activity indicator, the network thread, the
// shared queue and default cache, and the stateless utilities (MIME types,
// Base64, dates, Content-Type). Also copying a request.
#include <algorithm>
#include <deque>
#include <future>
#include <thread>

#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/NQ/NQHTTPRequestState.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Crypto.h"
#include "Platform/Foundation/DateFormatter.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Locale.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Net/Charsets.h"
#include "Platform/Net/CookieStorage.h"
#include "Platform/Net/CredentialStorage.h"
#include "Platform/Net/HTTPCookie.h"
#include "Platform/Net/MimeTypes.h"
#include "Platform/Net/Reachability.h"
#include "Platform/Net/URLCredential.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/BackgroundTask.h"

// ---- Default time-out ----

double NQHTTPRequest::defaultTimeOutSeconds() { return nq::state().defaultTimeOutSeconds.load(); }

void NQHTTPRequest::setDefaultTimeOutSeconds(double newTimeOutSeconds) {
  // The time-out is read and written through load() and store() alone, so unlike the user agent
  // below it takes no lock.
  nq::state().defaultTimeOutSeconds.store(newTimeOutSeconds);
}

// ---- User agent ----

std::optional<std::string> NQHTTPRequest::defaultUserAgentString() {
  auto& st = nq::state();
  // The lock is held from the look at the stored string to the storing of a new one, so two
  // threads do not both build it. It must stay recursive: setDefaultUserAgentString() takes it
  // again further down.
  std::lock_guard<std::recursive_mutex> lock(st.classSync);
  if (st.defaultUserAgent) return st.defaultUserAgent;

  fnd::Bundle& bundle = fnd::Bundle::main();
  std::string appName = bundle.infoString(fnd::kBundleDisplayNameKey);
  // The display name wins; the plain bundle name is only the fallback for a bundle without one.
  if (appName.empty()) appName = bundle.infoString(fnd::kBundleNameKey);
  // Without a name there is no user agent; the next call tries again.
  if (appName.empty()) return std::nullopt;

  std::string version = bundle.infoString(fnd::kBundleShortVersionKey);
  if (version.empty() || version == "0") {
    version = "0";
  } else {
    // A short version of "7.2" becomes "7.2.0", while a missing version or a plain "0" stays "0"
    // and gets no suffix.
    version = fnd::format("%@.%@", version, "0");
  }
  fnd::DeviceFacts device = fnd::Device::current();
  // The request locale: the current identifier when it is a Chinese one, else zh_CN.
  std::string locale = fnd::Locale::currentIdentifier();
  // Only the prefix is tested, so "zh_TW" is sent as it is and "en_US" is replaced by "zh_CN".
  if (!fnd::hasPrefix(locale, "zh")) locale = "zh_CN";
  // The hardware platform: the machine identifier (hw.machine).
  std::string agent = fnd::format("%@ %@ (%@; %@ %@; %@ ; %@)", "RUXI", version, device.model, device.systemName,
                                  device.systemVersion, locale, device.machine);
  // From here on the stored string is returned without another look at the bundle, device or
  // locale, so a later locale change does not show up in it.
  setDefaultUserAgentString(agent);
  return agent;
}

// Passing nullopt drops the stored string, and the next defaultUserAgentString() builds it afresh.
// Any other value, even an empty string, is returned unchanged from then on.
void NQHTTPRequest::setDefaultUserAgentString(const std::optional<std::string>& agent) {
  auto& st = nq::state();
  std::lock_guard<std::recursive_mutex> lock(st.classSync);
  st.defaultUserAgent = agent;
}

// ---- Session cookies ----

std::vector<NQCookieRef> NQHTTPRequest::sessionCookies() {
  auto& st = nq::state();
  std::lock_guard<fnd::RecursiveLock> lock(st.sessionCookiesLock);
  // The first use creates an empty list, so the dereference below has something to read.
  // setSessionCookies() takes the same lock again, which works because the lock is recursive.
  if (!st.sessionCookies) setSessionCookies(std::vector<NQCookieRef>{});
  return *st.sessionCookies;
}

// Replaces the whole list. The cookies of the old list are deleted from the shared cookie storage
// first, including one that is also in the new list; the new ones are not added to that storage
// here. With nullopt no list is left, and sessionCookies() later starts an empty one.
void NQHTTPRequest::setSessionCookies(std::optional<std::vector<NQCookieRef>> newSessionCookies) {
  auto& st = nq::state();
  std::lock_guard<fnd::RecursiveLock> lock(st.sessionCookiesLock);
  if (st.sessionCookies) {
    for (const auto& cookie : *st.sessionCookies) net::HTTPCookieStorage::shared().deleteCookie(cookie);
  }
  st.sessionCookies = std::move(newSessionCookies);
}

// Keeps one entry per domain, path and name: a cookie that agrees in all three replaces the older
// one, whatever its value, and goes to the end of the list. A null cookie is ignored, so the
// comparison can dereference what this method has stored.
void NQHTTPRequest::addSessionCookie(const NQCookieRef& newCookie) {
  if (!newCookie) return;
  auto& st = nq::state();
  std::lock_guard<fnd::RecursiveLock> lock(st.sessionCookiesLock);
  if (!st.sessionCookies) st.sessionCookies.emplace();
  auto& list = *st.sessionCookies;
  for (auto it = list.begin(); it != list.end(); ++it) {
    const auto& c = *it;
    if (c->domain() == newCookie->domain() && c->path() == newCookie->path() && c->name() == newCookie->name()) {
      // The erase invalidates the iterator, so the loop has to be left before it is advanced.
      list.erase(it);
      break;
    }
  }
  list.push_back(newCookie);
}

void NQHTTPRequest::clearSession() {
  auto& st = nq::state();
  {
    // The inner block releases the credentials lock before the cookie lock is taken, so the two
    // are not held together here and no lock order arises between them.
    std::lock_guard<fnd::RecursiveLock> lock(st.sessionCredentialsLock);
    st.sessionCredentialsStore.clear();
  }
  setSessionCookies(std::nullopt);
  // defaultCache() returns its own shared pointer after releasing the class lock, so the cache
  // stays alive through this call even if another thread sets a different default meanwhile.
  if (auto cache = defaultCache()) cache->clearCachedResponsesForStoragePolicy(NQCacheStorageSession);
}

// ---- Session credentials ----

std::vector<NQSessionCredentialsRecordRef> NQHTTPRequest::sessionCredentialsStore() {
  // The vector is copied under the lock, so a caller can walk it while other threads store and
  // remove records. It is a snapshot: changing the copy does not change the store.
  std::lock_guard<fnd::RecursiveLock> lock(nq::state().sessionCredentialsLock);
  return nq::state().sessionCredentialsStore;
}

std::vector<NQSessionCredentialsRecordRef> NQHTTPRequest::sessionProxyCredentialsStore() {
  std::lock_guard<fnd::RecursiveLock> lock(nq::state().sessionCredentialsLock);
  return nq::state().sessionProxyCredentialsStore;
}

namespace {

// The caller holds the session credentials lock. Records that carry the same credentials object
// are dropped before the new one is appended, so storing again updates a record instead of
// doubling it and moves it to the end, where the searches below reach it last. A null record is
// refused because those searches dereference each entry without a test.
void storeRecord(std::vector<NQSessionCredentialsRecordRef>& store, const NQSessionCredentialsRecordRef& record) {
  if (!record) return;
  std::erase_if(store, [&](const NQSessionCredentialsRecordRef& r) { return r->credentials == record->credentials; });
  store.push_back(record);
}

void removeRecord(std::vector<NQSessionCredentialsRecordRef>& store, const NQCredentials& credentials) {
  // By identity: an equal but distinct dictionary removes nothing.
  for (auto it = store.begin(); it != store.end(); ++it) {
    // One removal is enough, as storeRecord() leaves at most one record per credentials object.
    // The return must follow the erase, which invalidates the iterator.
    if ((*it)->credentials == credentials) {
      store.erase(it);
      return;
    }
  }
}

}  // namespace

void NQHTTPRequest::storeAuthenticationCredentialsInSessionStore(const NQSessionCredentialsRecordRef& record) {
  std::lock_guard<fnd::RecursiveLock> lock(nq::state().sessionCredentialsLock);
  storeRecord(nq::state().sessionCredentialsStore, record);
}

void NQHTTPRequest::storeProxyAuthenticationCredentialsInSessionStore(const NQSessionCredentialsRecordRef& record) {
  std::lock_guard<fnd::RecursiveLock> lock(nq::state().sessionCredentialsLock);
  storeRecord(nq::state().sessionProxyCredentialsStore, record);
}

void NQHTTPRequest::removeAuthenticationCredentialsFromSessionStore(const NQCredentials& credentials) {
  std::lock_guard<fnd::RecursiveLock> lock(nq::state().sessionCredentialsLock);
  removeRecord(nq::state().sessionCredentialsStore, credentials);
}

void NQHTTPRequest::removeProxyAuthenticationCredentialsFromSessionStore(const NQCredentials& credentials) {
  std::lock_guard<fnd::RecursiveLock> lock(nq::state().sessionCredentialsLock);
  removeRecord(nq::state().sessionProxyCredentialsStore, credentials);
}

// Returns the first record whose host and port both equal this request's proxy, or null. The realm
// takes no part in the choice.
NQSessionCredentialsRecordRef NQHTTPRequest::findSessionProxyAuthenticationCredentials() {
  std::lock_guard<fnd::RecursiveLock> lock(nq::state().sessionCredentialsLock);
  for (const auto& record : nq::state().sessionProxyCredentialsStore) {
    if (record->host == proxyHost_ && record->port == proxyPort_) return record;
  }
  return nullptr;
}

// A record for exactly this URL ends the search; otherwise the first one with the same scheme,
// host and port is returned. With records for paths /a and /b stored in that order, a request for
// /b remembers the first as a close match, goes on, and returns the second. A request for /c gets
// the record of /a. Without a match the result is null.
NQSessionCredentialsRecordRef NQHTTPRequest::findSessionAuthenticationCredentials() {
  std::lock_guard<fnd::RecursiveLock> lock(nq::state().sessionCredentialsLock);
  const fnd::URL requestURL = url();
  NQSessionCredentialsRecordRef closeMatch;
  for (const auto& record : nq::state().sessionCredentialsStore) {
    if (!record->url) continue;
    const fnd::URL& recordURL = *record->url;
    bool exact = recordURL == requestURL;
    if (!exact) {
      // A second close match is of no use, but the scan has to go on, since an exact match may
      // still come later in the list.
      if (closeMatch) continue;
      // Ports are compared as optional values: both absent, or both present and equal. A URL with
      // a port never matches one without.
      bool samePort = (!recordURL.port() && !requestURL.port()) ||
                      (requestURL.port() && recordURL.port() && *requestURL.port() == *recordURL.port());
      if (recordURL.host() != requestURL.host() || !samePort || recordURL.scheme() != requestURL.scheme()) continue;
    }
    // This test applies to exact matches as well. It rejects a record only when both sides name a
    // realm and the two differ; if either is missing, the record stays in play.
    if (!authenticationRealm_.empty() && record->authenticationRealm &&
        *record->authenticationRealm != authenticationRealm_) {
      continue;
    }
    // When the request has its own user name and password, only a record with that same pair will
    // do, and one without credentials is skipped. If just one of the two is set, nothing is
    // compared.
    if (!username_.empty() && !password_.empty()) {
      if (!record->credentials || record->credentials->get(kNQAuthenticationUsername).string() != username_ ||
          record->credentials->get(kNQAuthenticationPassword).string() != password_) {
        continue;
      }
    }
    // An exact URL counts only after the realm and credential tests above have passed. A record
    // that failed them was skipped, and a close match found earlier can still be returned.
    if (exact) return record;
    closeMatch = record;
  }
  return closeMatch;
}

// ---- Saved (keychain) credentials ----

void NQHTTPRequest::saveCredentialsForHostPortProtocolRealm(const std::shared_ptr<net::URLCredential>& credentials,
                                                            const std::string& host, int port,
                                                            const std::string& protocol, const std::string& realm) {
  if (!credentials) return;
  // Host, port, protocol and realm together form the key. The lookup and the removal below build
  // their space from the same four values, so a credential is found again only when all of them
  // are repeated.
  auto space = net::URLProtectionSpace::make(host, port, protocol, realm);
  net::URLCredentialStorage::shared().setDefaultCredential(credentials, space);
}

void NQHTTPRequest::saveCredentialsForProxyPortRealm(const std::shared_ptr<net::URLCredential>& credentials,
                                                     const std::string& host, int port, const std::string& realm) {
  if (!credentials) return;
  // Proxy credentials are filed under the HTTP proxy type. The lookup and the removal for proxies
  // use that type too, and the three have to change together or saved entries would no longer be
  // found.
  auto space = net::URLProtectionSpace::makeProxy(host, port, net::kProtectionSpaceProxyHTTP, realm);
  net::URLCredentialStorage::shared().setDefaultCredential(credentials, space);
}

std::shared_ptr<net::URLCredential> NQHTTPRequest::savedCredentialsForHostPortProtocolRealm(const std::string& host,
                                                                                            int port,
                                                                                            const std::string& protocol,
                                                                                            const std::string& realm) {
  auto space = net::URLProtectionSpace::make(host, port, protocol, realm);
  return net::URLCredentialStorage::shared().defaultCredentialForProtectionSpace(*space);
}

// The protocol argument does not affect the result: the space is built with the HTTP proxy type,
// as it is when saving.
std::shared_ptr<net::URLCredential> NQHTTPRequest::savedCredentialsForProxyPortProtocolRealm(
    const std::string& host, int port, const std::string& protocol, const std::string& realm) {
  auto space = net::URLProtectionSpace::makeProxy(host, port, net::kProtectionSpaceProxyHTTP, realm);
  return net::URLCredentialStorage::shared().defaultCredentialForProtectionSpace(*space);
}

void NQHTTPRequest::removeCredentialsForHostPortProtocolRealm(const std::string& host, int port,
                                                              const std::string& protocol, const std::string& realm) {
  auto space = net::URLProtectionSpace::make(host, port, protocol, realm);
  auto& storage = net::URLCredentialStorage::shared();
  // The storage removes a given credential from a given space, so the current default has to be
  // fetched first. If there is none, nothing happens.
  if (auto credential = storage.defaultCredentialForProtectionSpace(*space))
    storage.removeCredential(credential, space);
}

void NQHTTPRequest::removeCredentialsForProxyPortRealm(const std::string& host, int port, const std::string& realm) {
  auto space = net::URLProtectionSpace::makeProxy(host, port, net::kProtectionSpaceProxyHTTP, realm);
  auto& storage = net::URLCredentialStorage::shared();
  if (auto credential = storage.defaultCredentialForProtectionSpace(*space))
    storage.removeCredential(credential, space);
}

// ---- MIME types ----

std::optional<std::string> NQHTTPRequest::mimeTypeForFileAtPath(const std::string& path) {
  // nullopt means that there is no such file. A file that exists but whose type is not known
  // yields "application/octet-stream" instead, so callers can tell the two cases apart.
  if (!fnd::FileManager::fileExists(path)) return std::nullopt;
  return net::mimeTypeForPath(path).value_or("application/octet-stream");
}

// ---- Bandwidth ----

bool NQHTTPRequest::isBandwidthThrottled() {
  auto& st = nq::state();
  std::lock_guard<fnd::Lock> lock(st.bandwidthThrottlingLock);
  // On WWAN the answer is true whatever the limit. Elsewhere it takes a limit above 0 that is not
  // restricted to WWAN: with 14800 bytes set for WWAN only, a request on another network is not
  // throttled.
  return st.isOnWWANNow || (!st.shouldThrottleBandwidthForWWANOnly && st.maxBandwidthPerSecond > 0);
}

unsigned long NQHTTPRequest::maxBandwidthPerSecond() {
  std::lock_guard<fnd::Lock> lock(nq::state().bandwidthThrottlingLock);
  return nq::state().maxBandwidthPerSecond;
}

void NQHTTPRequest::setMaxBandwidthPerSecond(unsigned long bytes) {
  std::lock_guard<fnd::Lock> lock(nq::state().bandwidthThrottlingLock);
  nq::state().maxBandwidthPerSecond = bytes;
}

// Adds to the count of the current window. The count is set back to 0 when
// recordBandwidthUsageLocked() closes that window, and maxUploadReadLength() measures the
// remaining allowance against it.
void NQHTTPRequest::incrementBandwidthUsedInLastSecond(unsigned long bytes) {
  std::lock_guard<fnd::Lock> lock(nq::state().bandwidthThrottlingLock);
  nq::state().bandwidthUsedInLastSecond += bytes;
}

namespace {

// Closes the one-second window (bandwidth lock held).
void recordBandwidthUsageLocked(nq::ClassState& st) {
  const double now = fnd::now();
  // A window without traffic discards the older samples, so the average falls to 0 at once instead
  // of fading out.
  if (st.bandwidthUsedInLastSecond == 0) {
    st.bandwidthUsageTracker.clear();
  } else {
    // The measurement date is the end of the window, so t is negative by the number of seconds it
    // is overdue. Each dropped sample makes up for one second: at 2.5 seconds overdue, t goes from
    // -2.5 to -1.5, -0.5 and 0.5, and the three oldest samples go. Samples beyond five are dropped
    // as well, before the new one is added.
    double t = st.bandwidthMeasurementDate ? *st.bandwidthMeasurementDate - now : 0;
    while (!st.bandwidthUsageTracker.empty() && (t < 0 || st.bandwidthUsageTracker.size() > 5)) {
      st.bandwidthUsageTracker.pop_front();
      t += 1;
    }
  }
  st.bandwidthUsageTracker.push_back(st.bandwidthUsedInLastSecond);
  // The next window ends one second from now, not one second after the old end, so a late call
  // does not leave a row of short windows to catch up on.
  st.bandwidthMeasurementDate = now + 1;
  st.bandwidthUsedInLastSecond = 0;
  // The sum is kept in a wider type because unsigned long has only 32 bits on some platforms. The
  // division drops the fraction: samples of 1000 and 501 give 750.
  unsigned long long sum = 0;
  for (unsigned long sample : st.bandwidthUsageTracker) sum += sample;
  st.averageBandwidthUsedPerSecond =
      st.bandwidthUsageTracker.empty() ? 0 : static_cast<unsigned long>(sum / st.bandwidthUsageTracker.size());
}

// The same test as isBandwidthThrottled(), for code that already holds the bandwidth lock, which
// that method would try to take a second time. The two conditions must be kept alike.
bool throttledLocked(const nq::ClassState& st) {
  return st.isOnWWANNow || (!st.shouldThrottleBandwidthForWWANOnly && st.maxBandwidthPerSecond > 0);
}

}  // namespace

// Closes the window at once, even if its second is not over; measureBandwidthUsage() waits until
// the end has passed.
void NQHTTPRequest::recordBandwidthUsage() {
  auto& st = nq::state();
  std::lock_guard<fnd::Lock> lock(st.bandwidthThrottlingLock);
  recordBandwidthUsageLocked(st);
}

void NQHTTPRequest::measureBandwidthUsage() {
  auto& st = nq::state();
  std::lock_guard<fnd::Lock> lock(st.bandwidthThrottlingLock);
  const double now = fnd::now();
  // Closing a window sets its end to one second ahead, so an end further away than that shows that
  // the clock has moved.
  if (st.bandwidthMeasurementDate && *st.bandwidthMeasurementDate > now + 1) {
    // The clock went back (a new test clock): what was measured belongs to another time line.
    st.bandwidthUsageTracker.clear();
    st.bandwidthUsedInLastSecond = 0;
    // With the date gone the test below opens a new window in this same call. The old wake-up time
    // must go too, or streams could stay parked until a moment far ahead on the new clock.
    st.bandwidthMeasurementDate.reset();
    st.throttleWakeUpTime.reset();
  }
  if (!st.bandwidthMeasurementDate || *st.bandwidthMeasurementDate < now) recordBandwidthUsageLocked(st);
  if (throttledLocked(st) && st.maxBandwidthPerSecond > 0) {
    // The subtraction is done in signed numbers so that an overshoot shows as a negative value.
    // With a limit of 10000 and 15000 bytes used, remaining is -5000 and extra is 0.5, so the
    // wake-up time lies half a second after the end of the window.
    long remaining = static_cast<long>(st.maxBandwidthPerSecond) - static_cast<long>(st.bandwidthUsedInLastSecond);
    if (remaining < 0 && st.bandwidthMeasurementDate) {
      // An overshoot sleeps past the window in proportion to the excess.
      double extra = static_cast<double>(-remaining) / static_cast<double>(st.maxBandwidthPerSecond);
      st.throttleWakeUpTime = *st.bandwidthMeasurementDate + extra;
    }
  }
}

unsigned long NQHTTPRequest::averageBandwidthUsedPerSecond() {
  std::lock_guard<fnd::Lock> lock(nq::state().bandwidthThrottlingLock);
  return nq::state().averageBandwidthUsedPerSecond;
}

// Grants a quarter of the limit per read, or what is left of the window if that is less. With a
// limit of 14800 the quarter is 3700; after 12000 bytes used only 2800 are granted, and after
// 14800 or more none. Without a limit the result is also 0, so 0 alone does not say that the
// allowance is spent.
unsigned long NQHTTPRequest::maxUploadReadLength() {
  auto& st = nq::state();
  std::lock_guard<fnd::Lock> lock(st.bandwidthThrottlingLock);
  unsigned long toRead = st.maxBandwidthPerSecond / 4;
  if (st.maxBandwidthPerSecond > 0 && st.bandwidthUsedInLastSecond + toRead > st.maxBandwidthPerSecond) {
    // Both values are unsigned, so the used-up case must be caught before the subtraction, which
    // would otherwise wrap round to a huge length.
    toRead = st.bandwidthUsedInLastSecond >= st.maxBandwidthPerSecond
                 ? 0
                 : st.maxBandwidthPerSecond - st.bandwidthUsedInLastSecond;
  }
  if (toRead == 0 || !st.bandwidthMeasurementDate || *st.bandwidthMeasurementDate < fnd::now()) {
    // Uploading can resume when the window ends. If that end has already passed,
    // performThrottling() sees a time in the past and schedules the stream; if no window is open,
    // the wake-up time becomes empty and a throttled stream is left as it is.
    st.throttleWakeUpTime = st.bandwidthMeasurementDate;
  }
  return toRead;
}

// Parks the read stream by taking it off the run loop until the wake-up time has passed, then puts
// it back. Nothing here sets a timer for that moment, so the method has to be called again for a
// parked stream to resume.
void NQHTTPRequest::performThrottling() {
  if (!readStream_) return;
  measureBandwidthUsage();
  if (isBandwidthThrottled()) {
    // The time is copied out in a block of its own so that the bandwidth lock is free again before
    // the stream is touched.
    std::optional<double> wake;
    {
      std::lock_guard<fnd::Lock> lock(nq::state().bandwidthThrottlingLock);
      wake = nq::state().throttleWakeUpTime;
    }
    if (wake) {
      // A wake-up time is not erased once it is over; being in the past, it simply no longer holds
      // the stream back.
      if (*wake > fnd::now()) {
        unscheduleReadStream();
      } else if (!readStreamIsScheduled_) {
        scheduleReadStream();
      }
    }
  } else if (!readStreamIsScheduled_) {
    // A stream parked while throttling was on would otherwise stay off the loop after the limit is
    // lifted.
    scheduleReadStream();
  }
}

void NQHTTPRequest::setShouldThrottleBandwidthForWWAN(bool throttle) {
  if (throttle) {
    throttleBandwidthForWWANUsingLimit(14800);
    return;
  }
  // The observation is dropped before the values are reset, so a reachability report that comes in
  // later finds no listener and does not set the WWAN flag again.
  unsubscribeFromNetworkReachabilityNotifications();
  auto& st = nq::state();
  std::lock_guard<fnd::Lock> lock(st.bandwidthThrottlingLock);
  st.maxBandwidthPerSecond = 0;
  st.shouldThrottleBandwidthForWWANOnly = false;
  // This flag has to be cleared as well, since on its own it makes isBandwidthThrottled() answer
  // true.
  st.isOnWWANNow = false;
}

void NQHTTPRequest::throttleBandwidthForWWANUsingLimit(unsigned long limit) {
  {
    // The lock ends with this block because reachabilityChanged(), called below, takes it again.
    auto& st = nq::state();
    std::lock_guard<fnd::Lock> lock(st.bandwidthThrottlingLock);
    st.shouldThrottleBandwidthForWWANOnly = true;
    st.maxBandwidthPerSecond = limit;
  }
  registerForNetworkReachabilityNotifications();
  // Called directly so that the flag reflects the present network at once, without waiting for the
  // first report of a change.
  reachabilityChanged();
}

namespace {

std::shared_ptr<net::Reachability> internetReachability() {
  // The pointer is deliberately never deleted: the monitor then survives the destruction of
  // statics at exit, when detached threads may still be running. The language makes the first
  // initialisation safe against concurrent callers.
  static std::shared_ptr<net::Reachability>* monitor =
      new std::shared_ptr<net::Reachability>(net::Reachability::forInternetConnection());
  return *monitor;
}

}  // namespace

void NQHTTPRequest::registerForNetworkReachabilityNotifications() {
  auto& st = nq::state();
  std::lock_guard<std::recursive_mutex> lock(st.reachabilityMutex);
  if (st.reachabilityObservation) return;
  auto monitor = internetReachability();
  // This shared flag is a token whose lifetime matters, not its value. The state holds it and the
  // callback only watches it, so unsubscribing is just letting go of it. A later registration
  // makes a new token, and callbacks tied to the old one stay silent.
  auto observing = std::make_shared<bool>(true);
  st.reachabilityObservation = observing;
  std::weak_ptr<bool> weak = observing;
  // The monitor reports on the main loop; only an observation still held listens.
  auto start = [monitor, weak] {
    monitor->startNotifier(fnd::RunLoop::main(), [weak](net::Reachability&) {
      if (weak.lock()) reachabilityChanged();
    });
  };
  nq::performOnMainThread(start);
}

void NQHTTPRequest::unsubscribeFromNetworkReachabilityNotifications() {
  auto& st = nq::state();
  std::lock_guard<std::recursive_mutex> lock(st.reachabilityMutex);
  // The notifier itself is not stopped; its callback finds the token gone and does nothing.
  st.reachabilityObservation.reset();
}

bool NQHTTPRequest::isNetworkReachableViaWWAN() {
  return internetReachability()->currentReachabilityStatus() == net::NetworkStatus::ReachableViaWWAN;
}

void NQHTTPRequest::reachabilityChanged() {
  // The status is asked for before the lock is taken, so threads waiting to count bytes are not
  // held up by the query.
  bool wwan = isNetworkReachableViaWWAN();
  std::lock_guard<fnd::Lock> lock(nq::state().bandwidthThrottlingLock);
  nq::state().isOnWWANNow = wwan;
}

// ---- Queue, cache, indicator, thread ----

fnd::OperationQueue& NQHTTPRequest::sharedQueue() { return *nq::state().sharedQueue; }

void NQHTTPRequest::setDefaultCache(const std::shared_ptr<NQCacheDelegate>& cache) {
  std::lock_guard<std::recursive_mutex> lock(nq::state().classSync);
  nq::state().defaultCache = cache;
}

std::shared_ptr<NQCacheDelegate> NQHTTPRequest::defaultCache() {
  std::lock_guard<std::recursive_mutex> lock(nq::state().classSync);
  return nq::state().defaultCache;
}

bool NQHTTPRequest::isNetworkInUse() {
  std::lock_guard<fnd::RecursiveLock> lock(nq::state().connectionsLock);
  return nq::state().runningRequestCount > 0;
}

int NQHTTPRequest::runningRequestCount() {
  std::lock_guard<fnd::RecursiveLock> lock(nq::state().connectionsLock);
  return nq::state().runningRequestCount;
}

std::vector<NQConnectionRecordRef> NQHTTPRequest::persistentConnectionsPool() {
  std::lock_guard<fnd::RecursiveLock> lock(nq::state().connectionsLock);
  // This is a copy made under the lock: a caller can walk it freely, but the pool may have changed
  // by the time it is read.
  return nq::state().pool;
}

void NQHTTPRequest::setShouldUpdateNetworkActivityIndicator(bool shouldUpdate) {
  {
    std::lock_guard<fnd::RecursiveLock> lock(nq::state().connectionsLock);
    nq::state().shouldUpdateNetworkActivityIndicator = shouldUpdate;
  }
  // A switched-off indicator is not left on.
  if (!shouldUpdate) nq::performOnMainThread([] { hideNetworkActivityIndicator(); });
}

void NQHTTPRequest::showNetworkActivityIndicator() {
  // Decided now, shown on the main thread (the application object lives there).
  bool inUse = isNetworkInUse();
  nq::performOnMainThread([inUse] { ui::Application::shared().setNetworkActivityIndicatorVisible(inUse); });
}

// From one thread, a show followed by a hide reaches the main thread in that order, because
// performOnMainThread() queues behind what is already gathered. On the main thread it takes effect
// before returning.
void NQHTTPRequest::hideNetworkActivityIndicator() {
  nq::performOnMainThread([] { ui::Application::shared().setNetworkActivityIndicatorVisible(false); });
}

namespace {

// Every time the network falls idle the indicator is looked at again 0.5 s
// later. The looks due are kept in order (main thread only) and one delayed
// call serves them all: a busy client ends requests faster than the looks
// come due, and the main loop would otherwise hold hundreds of delayed calls,
// each one walked on every turn.
const int kIndicatorTarget = 0;
std::deque<double>& indicatorLooks() {
  static std::deque<double> looks;
  return looks;
}

// The list must not be empty, since its front gives the time of the call. A look already overdue
// is given a delay of 0.
void scheduleIndicatorLook() {
  auto& looks = indicatorLooks();
  fnd::RunLoop::main().performAfterDelay(&kIndicatorTarget, std::max(0.0, looks.front() - fnd::now()), [] {
    auto& due = indicatorLooks();
    const double now = fnd::now() + 1e-6;  // (the call's date may round a hair early)
    while (!due.empty() && due.front() <= now) due.pop_front();
    NQHTTPRequest::hideNetworkActivityIndicatorIfNeeeded();
    // Looks that have come due are removed before this point, so the new call is for a later one.
    // With looks at 10.5 and 10.7, the call at 10.5 removes the first and sets the next call 0.2
    // seconds ahead.
    if (!due.empty()) scheduleIndicatorLook();
  });
}

}  // namespace

void NQHTTPRequest::hideNetworkActivityIndicatorAfterDelay() {
  nq::performOnMainThread([] {
    auto& looks = indicatorLooks();
    // Looks whose call the loop no longer holds (its timers were dropped) are gone.
    if (!fnd::RunLoop::main().hasPendingPerforms(&kIndicatorTarget)) looks.clear();
    // The delay is the same for all looks, so appending keeps the list in time order as long as
    // the clock runs forward.
    looks.push_back(fnd::now() + 0.5);
    // A single entry means that the list was empty and no call is pending. With more entries, the
    // pending call reschedules itself until all are served.
    if (looks.size() == 1) scheduleIndicatorLook();
  });
}

void NQHTTPRequest::hideNetworkActivityIndicatorIfNeeeded() {
  std::lock_guard<fnd::RecursiveLock> lock(nq::state().connectionsLock);
  // The count is read again at this moment: a request that started during the half second keeps it
  // above 0, and the indicator stays on.
  if (nq::state().runningRequestCount == 0) hideNetworkActivityIndicator();
}

// The unnamed argument is ignored, so all requests share one loop and one thread. The thread is
// started by the first call, under the class lock, so that two callers cannot start two.
fnd::RunLoop& NQHTTPRequest::threadForRequest(const NQHTTPRequest*) {
  auto& st = nq::state();
  std::lock_guard<std::recursive_mutex> lock(st.classSync);
  if (!st.networkLoop) {
    std::promise<fnd::RunLoop*> made;
    auto ready = made.get_future();
    // The one network thread: its loop runs for the life of the process.
    std::thread([&made] {
      fnd::RunLoop& loop = fnd::RunLoop::current();
      // The mark is set before the loop is handed out, so whatever is posted to it already runs on
      // a thread known as the network thread, and its deliveries are gathered per turn.
      nq::markNetworkThread();
      made.set_value(&loop);
      while (true) loop.run();
    }).detach();
    // Waits until the new thread has published its loop, which also keeps the promise on this
    // stack alive while the thread refers to it. The class lock is held meanwhile, so the thread
    // must not need that lock before set_value() or both would wait forever.
    st.networkLoop = ready.get();
  }
  return *st.networkLoop;
}

bool NQHTTPRequest::isMultitaskingSupported() { return ui::isMultitaskingSupported(); }

// ---- Utilities ----

std::string NQHTTPRequest::base64forData(const fnd::Bytes& theData) { return fnd::base64Encode(theData); }

// The sources are tried in order: the caller's maxAge, where 0 means none given, then max-age from
// Cache-Control, then the Expires header. A reply with "max-age=600" expires 600 seconds from now.
// nullopt means that no expiry could be found.
std::optional<double> NQHTTPRequest::expiryDateForRequestMaxAge(NQHTTPRequest& request, double maxAge) {
  const fnd::Dictionary& headers = request.responseHeaders();
  if (maxAge == 0) {
    std::string cacheControl = fnd::toLower(headerValue(headers, "Cache-Control"));
    size_t at = cacheControl.find("max-age");
    if (at != std::string::npos) {
      // Skips the seven letters of "max-age", then any spaces and the equals sign. The header was
      // lower-cased above, so its spelling does not matter.
      size_t p = at + 7;
      while (p < cacheControl.size() && cacheControl[p] == ' ') ++p;
      if (p < cacheControl.size() && cacheControl[p] == '=') ++p;
      maxAge = fnd::stringDoubleValue(std::string_view(cacheControl).substr(p));
    }
  }
  if (maxAge != 0) return fnd::now() + maxAge;
  std::string expires = headerValue(headers, "Expires");
  if (expires.empty()) return std::nullopt;
  return dateFromRFC1123String(expires);
}

// The pattern follows the shape of the string: a comma adds the weekday, and three parts between
// colons add the seconds. A string with both is read as "EEE, dd MMM yyyy HH:mm:ss z", one with
// neither as "dd MMM yyyy HH:mm z". The fixed locale keeps English month and day names readable
// whatever the device's language.
std::optional<double> NQHTTPRequest::dateFromRFC1123String(const std::string& string) {
  std::string weekday = fnd::contains(string, ",") ? "EEE, " : "";
  std::string seconds = fnd::split(string, ":").size() == 3 ? ":ss" : "";
  fnd::DateFormatter formatter(fnd::format("%@dd MMM yyyy HH:mm%@ z", weekday, seconds), "en_US_POSIX");
  return formatter.dateFromString(string);
}

// A Content-Type value is "type/subtype; name=value; ...". The type is the
// text before the first ";", trimmed: a value that starts with a parameter
// has no type (""). Parameters are split at ";" outside double quotes; names
// are matched without regard to case, values trimmed and unquoted, and the
// first "charset" parameter names the encoding (none when its name is unknown).
void NQHTTPRequest::parseMimeTypeAndResponseEncodingFromContentType(std::string* mimeType, std::string* encoding,
                                                                    const std::string& contentType) {
  // An empty value leaves both outputs untouched. The encoding is also left alone when no known
  // charset is named, so a caller can put its default there beforehand. Either pointer may be
  // null.
  if (contentType.empty()) return;
  size_t semicolon = contentType.find(';');
  if (mimeType) *mimeType = fnd::trimWhitespace(std::string_view(contentType).substr(0, semicolon));
  while (semicolon != std::string::npos) {
    const size_t start = semicolon + 1;
    bool quoted = false;
    size_t end = start;
    for (; end < contentType.size(); ++end) {
      const char c = contentType[end];
      if (c == '"') quoted = !quoted;
      // Inside quotes a backslash takes the next character with it, so an escaped quote does not
      // end the quoted part and a ";" after it is not taken for a separator.
      if (c == '\\' && quoted && end + 1 < contentType.size()) ++end;
      if (c == ';' && !quoted) break;
    }
    // Moved on before the parameter is examined, because the continue below goes straight back to
    // the loop test. For text/html; charset="utf-8" the first semicolon is at 9, the scan reaches
    // the end of the text, and npos makes this the last round; the value is then stripped to
    // utf-8.
    semicolon = end < contentType.size() ? end : std::string::npos;
    const std::string_view parameter = std::string_view(contentType).substr(start, end - start);
    // A parameter without "=" has an empty value.
    const size_t equals = std::min(parameter.find('='), parameter.size());
    if (fnd::toLower(fnd::trimWhitespace(parameter.substr(0, equals))) != "charset") continue;
    // Without an equals sign, equals is the full length, and one past it would make substr()
    // throw. The limit gives an empty name instead.
    std::string name = fnd::trimWhitespace(parameter.substr(std::min(equals + 1, parameter.size())));
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
    if (auto canonical = net::canonicalCharsetName(name)) {
      if (encoding) *encoding = *canonical;
    }
    return;
  }
}

// ---- Copying ----

NQHTTPRequestRef NQHTTPRequest::makeRequestOfSameKind(const fnd::URL& newURL) const {
  return std::make_shared<NQHTTPRequest>(newURL);
}

// Only what copySettingsInto() assigns is carried over; every other field keeps the value the
// constructor gave it. A new setting therefore has to be added there, or copies will silently lose
// it.
NQHTTPRequestRef NQHTTPRequest::copyWithZone() const {
  auto copy = makeRequestOfSameKind(url());
  copySettingsInto(*copy);
  return copy;
}

void NQHTTPRequest::copySettingsInto(NQHTTPRequest& c) const {
  c.delegate_ = delegate_;
  c.setRequestMethod(requestMethod());
  // The bytes are duplicated, so adding to the body of one request does not change the other. A
  // request without a body gives a copy without one.
  c.postBody_ = postBody_ ? std::make_shared<fnd::Bytes>(*postBody_) : nullptr;
  c.shouldStreamPostDataFromDisk_ = shouldStreamPostDataFromDisk_;
  c.postBodyFilePath_ = postBodyFilePath_;
  c.requestHeaders_ = requestHeaders_;
  c.requestCookies_ = requestCookies_;
  c.useCookiePersistence_ = useCookiePersistence_;
  c.useKeychainPersistence_ = useKeychainPersistence_;
  c.useSessionPersistence_ = useSessionPersistence_;
  c.allowCompressedResponse_ = allowCompressedResponse_;
  c.downloadDestinationPath_ = downloadDestinationPath_;
  // Only path strings are copied, not files: the original and the copy name the same temporary and
  // destination files.
  c.temporaryFileDownloadPath_ = temporaryFileDownloadPath_;
  c.username_ = username_;
  c.password_ = password_;
  c.credentialsOrigin_ = credentialsOrigin_;
  c.domain_ = domain_;
  c.proxyUsername_ = proxyUsername_;
  c.proxyPassword_ = proxyPassword_;
  c.proxyDomain_ = proxyDomain_;
  c.proxyHost_ = proxyHost_;
  c.proxyPort_ = proxyPort_;
  c.proxyType_ = proxyType_;
  c.uploadProgressDelegate_ = uploadProgressDelegate_;
  c.downloadProgressDelegate_ = downloadProgressDelegate_;
  c.shouldPresentAuthenticationDialog_ = shouldPresentAuthenticationDialog_;
  c.shouldPresentProxyAuthenticationDialog_ = shouldPresentProxyAuthenticationDialog_;
  c.postLength_ = postLength_;
  // The length and this flag travel with the body copied above, so the three still describe the
  // same state in the copy.
  c.haveBuiltPostBody_ = haveBuiltPostBody_;
  c.didStartSelector_ = didStartSelector_;
  c.didFinishSelector_ = didFinishSelector_;
  c.didFailSelector_ = didFailSelector_;
  c.timeOutSeconds_ = timeOutSeconds_;
  c.shouldResetDownloadProgress_ = shouldResetDownloadProgress_;
  c.shouldResetUploadProgress_ = shouldResetUploadProgress_;
  c.showAccurateProgress_ = showAccurateProgress_;
  c.defaultResponseEncoding_ = defaultResponseEncoding_;
  c.allowResumeForFileDownloads_ = allowResumeForFileDownloads_;
  c.userInfo_ = userInfo_;
  c.tag_ = tag_;
  c.useHTTPVersionOne_ = useHTTPVersionOne_;
  c.shouldRedirect_ = shouldRedirect_;
  c.validatesSecureCertificate_ = validatesSecureCertificate_;
  c.clientCertificateIdentity_ = clientCertificateIdentity_;
  c.clientCertificates_ = clientCertificates_;
  c.PACurl_ = PACurl_;
  c.shouldPresentCredentialsBeforeChallenge_ = shouldPresentCredentialsBeforeChallenge_;
  c.numberOfTimesToRetryOnTimeout_ = numberOfTimesToRetryOnTimeout_;
  c.shouldUseRFC2616RedirectBehaviour_ = shouldUseRFC2616RedirectBehaviour_;
  c.shouldAttemptPersistentConnection_ = shouldAttemptPersistentConnection_;
  c.persistentConnectionTimeoutSeconds_ = persistentConnectionTimeoutSeconds_;
  c.authenticationScheme_ = authenticationScheme_;
}

void NQHTTPRequest::setClientCertificateIdentity(const std::shared_ptr<net::ClientIdentity>& identity) {
  clientCertificateIdentity_ = identity;
}

RUXI_STATELESS(NQHTTPRequestFacilities,
               "the monitor reads the reachability stand-in (reset by its own hook); the indicator's looks end "
               "with the delayed call that serves them");
