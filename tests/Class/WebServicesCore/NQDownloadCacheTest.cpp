/*
 * Tests the HTTP response cache, first by handing it finished requests directly and then through
 * the HTTP client against a loopback server. An entry is a headers file plus a body file, found by
 * a key made from the URL and kept in a session or a permanent store under one folder. A reply is
 * either stored at once or queued, and a queued reply answers lookups from memory until it is
 * written. Policies on the asking request decide whether an entry may stand in for the network.
 * Damaged entries, changes by a second cache on the folder, folder replacement and writes from
 * another thread are covered too.
 */
#include <gtest/gtest.h>

#include <webp/encode.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "Class/RUXI-network/NQ/NQDownloadCache+VyTools.h"
#include "Class/RUXI-network/NQ/NQDownloadCache.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UI/Image.h"
#include "QVCore/VyCore/Core/Categories/NSData+VyGZIP.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/TempAppHome.h"

namespace {

// Takes text that is known to parse, since the result is dereferenced without a check.
fnd::URL url(const std::string& text) { return *fnd::URL::parse(text); }

std::string text(const std::optional<fnd::Bytes>& b) { return b ? std::string(b->begin(), b->end()) : "<none>"; }

class ResponseCache : public ::testing::Test {
 protected:
  // The temporary home is a member and so exists before this runs. The folder below therefore lies
  // inside the test's own caches directory.
  void SetUp() override {
    cache_ = std::make_shared<NQDownloadCache>();
    cache_->setStoragePath(folder());
  }

  std::string folder() const { return fnd::AppHome::cachesPath() + "/NQHTTPRequestCache"; }

  // A finished GET of the URL with this reply, as the client hands it to the cache.
  NQHTTPRequestRef reply(const std::string& address, int status, fnd::Dictionary headers, const std::string& body,
                         int policy = NQCachePolicyRevalidateWhenStale, int storage = NQCacheStoragePermanent) {
    auto r = NQHTTPRequest::requestWithURL(url(address));
    r->setCachePolicy(policy);
    r->setCacheStoragePolicy(storage);
    r->setResponseStatusCode(status);
    // A reply without headers is never stored.
    if (headers.empty()) headers.set("Content-Type", "text/plain");
    r->setResponseHeaders(headers);
    r->setRawResponseData(std::make_shared<fnd::Bytes>(body.begin(), body.end()));
    r->setComplete(true);
    return r;
  }

  // Asks for the body, so an entry with a headers file but no usable body counts as not stored.
  bool stored(const std::string& address) { return cache_->cachedResponseDataForURL(url(address)).has_value(); }

  // A request that may take any stored reply of the URL.
  static NQHTTPRequestRef askingFor(const std::string& address) {
    // This policy accepts an entry even when it has expired, so a refusal in these tests means the
    // entry is missing or unusable, not old.
    auto r = NQHTTPRequest::requestWithURL(url(address));
    r->setCachePolicy(NQCachePolicyOnlyIfNotCached);
    return r;
  }

  // A second cache on the same folder.
  std::shared_ptr<NQDownloadCache> secondCache() const {
    // It shares nothing with cache_ but the files. Opening the folder empties its session store,
    // so create this cache before session entries that have to survive.
    auto other = std::make_shared<NQDownloadCache>();
    other->setStoragePath(folder());
    return other;
  }

  // Reads the file with Python's plist parser, so the format is judged by something other than the
  // code that wrote it. Keys print sorted as key=value lines, and errors are folded into the
  // output to show up in the failure message.
  std::string plistlib(const std::string& path) {
    std::string out;
    int status = testsupport::runCommand(
        "python3 -c \"import plistlib,sys; d=plistlib.load(open(sys.argv[1],'rb')); "
        "print('\\n'.join('%s=%s' % (k, d[k]) for k in sorted(d)))\" '" +
            path + "' 2>&1",
        &out);
    EXPECT_EQ(status, 0) << out;
    return out;
  }

  testsupport::TempAppHome home_;
  testsupport::VirtualTime time_;
  std::shared_ptr<NQDownloadCache> cache_;
};

TEST_F(ResponseCache, KeysAreUpperCaseMD5OfTheURLWithOneTrailingSlashIgnored) {
  std::string expected;
  testsupport::runCommand("printf %s 'http://h/a/b' | md5sum | cut -c1-32 | tr a-f A-F", &expected);
  // Drops the newline that ends the command's output.
  expected.pop_back();
  EXPECT_EQ(NQDownloadCache::keyForURL(url("http://h/a/b")), expected);
  EXPECT_EQ(NQDownloadCache::keyForURL(url("http://h/a/b/")), expected);
  // One slash is ignored, not a run of them: b// is keyed as b/, which differs from the key of b.
  EXPECT_NE(NQDownloadCache::keyForURL(url("http://h/a/b//")), expected);
  EXPECT_FALSE(NQDownloadCache::keyForURL(fnd::URL()));
}

TEST_F(ResponseCache, BodyFileExtensions) {
  // The extension comes from the path and not the query, so x.mp3?a=b.c gives mp3. Script
  // extensions in either case, a missing extension, one with characters other than letters and
  // digits, and the 13-letter one all fall back to html.
  const std::pair<const char*, const char*> cases[] = {
      {"http://h/x.jpg", "jpg"},       {"http://h/x.php", "html"},
      {"http://h/x.PHP", "html"},      {"http://h/x", "html"},
      {"http://h/x.aspx?a=1", "html"}, {"http://h/x.mp3?a=b.c", "mp3"},
      {"http://h/x.j%2Fg", "html"},    {"http://h/x.a-b", "html"},
      {"http://h/x.webp", "webp"},     {"http://h/x.abcdefghijklm", "html"},
  };
  for (const auto& [address, ext] : cases)
    EXPECT_EQ(NQDownloadCache::fileExtensionForURL(url(address)), ext) << address;
}

TEST_F(ResponseCache, OnlyStorableRepliesAreStored) {
  // The field respect is the cache's setting for obeying cache headers, and error marks a request
  // that failed even though it carries a status.
  struct Case {
    int status;
    fnd::Dictionary headers;
    bool respect;
    int policy;
    bool error;
    bool stored;
  };
  const Case cases[] = {
      {200, {}, true, NQCachePolicyRevalidateWhenStale, false, true},
      {301, {}, true, NQCachePolicyRevalidateWhenStale, false, true},
      {302, {}, true, NQCachePolicyRevalidateWhenStale, false, true},
      {307, {}, true, NQCachePolicyRevalidateWhenStale, false, true},
      {304, {}, true, NQCachePolicyRevalidateWhenStale, false, false},
      {404, {}, true, NQCachePolicyRevalidateWhenStale, false, false},
      {500, {}, true, NQCachePolicyRevalidateWhenStale, false, false},
      {200, {}, true, NQCachePolicyNoWrite, false, false},
      {200, {}, true, NQCachePolicyRevalidateWhenStale, true, false},
      {200, {{"Cache-Control", "no-store"}}, true, NQCachePolicyRevalidateWhenStale, false, false},
      {200, {{"cache-control", "No-Cache"}}, true, NQCachePolicyRevalidateWhenStale, false, false},
      {200, {{"Pragma", "no-cache"}}, true, NQCachePolicyRevalidateWhenStale, false, false},
      // Whole values are compared.
      {200, {{"Cache-Control", "no-store, private"}}, true, NQCachePolicyRevalidateWhenStale, false, true},
      // The launch setting turns the test off.
      {200, {{"Cache-Control", "no-store"}}, false, NQCachePolicyRevalidateWhenStale, false, true},
  };
  int n = 0;
  for (const auto& c : cases) {
    // A fresh address per case, so an entry stored by one case cannot satisfy the next.
    std::string address = "http://h/item" + std::to_string(n++);
    cache_->setShouldRespectCacheControlHeaders(c.respect);
    fnd::Dictionary headers = c.headers;
    headers.set("Content-Type", "text/plain");
    auto r = reply(address, c.status, headers, "body", c.policy);
    if (c.error) r->setError(fnd::Error::make("NQHTTPRequestErrorDomain", 1));
    cache_->storeResponseForRequest(*r, 0);
    EXPECT_EQ(stored(address), c.stored) << address << " status " << c.status;
  }
}

TEST_F(ResponseCache, HeadersFileIsAPlistWithoutCookiesOrEncoding) {
  // The body arrives gzip-packed, as a server would send it, and is expected back unpacked from
  // the cache.
  auto packed = NSDataVyGZIP::gzipPack(fnd::Bytes{'{', '"', 'a', '"', ':', '1', '}'});
  ASSERT_TRUE(packed);
  auto r = reply("http://h/feed.json", 200,
                 {{"Content-Type", "application/json"},
                  {"Content-Encoding", "gzip"},
                  {"Set-Cookie", "p=tok-secret-7f3a9c; Path=/"},
                  {"Etag", "\"e1\""}},
                 std::string(packed->begin(), packed->end()));
  cache_->storeResponseForRequest(*r, 60);
  std::string path = cache_->pathToCachedResponseHeadersForURL(url("http://h/feed.json"));
  ASSERT_FALSE(path.empty());
  EXPECT_NE(path.find("/PermanentStore/"), std::string::npos);
  std::string seen = plistlib(path);
  EXPECT_NE(seen.find("Content-Type=application/json"), std::string::npos) << seen;
  EXPECT_NE(seen.find("X-NQHTTPRequest-Response-Status-Code=200"), std::string::npos) << seen;
  EXPECT_NE(seen.find("X-NQHTTPRequest-Expires="), std::string::npos) << seen;
  EXPECT_EQ(seen.find("tok-secret"), std::string::npos) << seen;
  // The stored body is already unpacked, so keeping this header would make a reader try to unpack
  // it a second time.
  EXPECT_EQ(seen.find("Content-Encoding"), std::string::npos) << seen;
  EXPECT_EQ(text(cache_->cachedResponseDataForURL(url("http://h/feed.json"))), "{\"a\":1}");
  EXPECT_TRUE(fnd::hasSuffix(cache_->pathToCachedResponseDataForURL(url("http://h/feed.json")), ".json"));
}

TEST_F(ResponseCache, PoliciesDecideWhetherAStoredReplyStandsIn) {
  // The state of the entry before the question is asked: absent, within its 60 seconds, or past
  // them.
  enum Stored { None, Fresh, Expired };
  struct Case {
    const char* name;
    int policy;
    Stored stored;
    bool complete;
    const char* etag;  // reply headers of the asking request; nullptr: none yet
    bool respect;
    bool expected;
  };
  // NoRead overrides the other bits. NoLoad says yes even with no entry, since the network is
  // ruled out anyway. The fallback applies once the request is complete, and RevalidateAlways
  // needs reply headers whose validators match the stored ones.
  const Case cases[] = {
      {"no-read wins", NQCachePolicyNoRead | NQCachePolicyOnlyIfNotCached, Fresh, false, nullptr, true, false},
      {"no-load without entry", NQCachePolicyNoLoad, None, false, nullptr, true, true},
      {"only-if-not-cached, none", NQCachePolicyOnlyIfNotCached, None, false, nullptr, true, false},
      {"only-if-not-cached, stale", NQCachePolicyOnlyIfNotCached, Expired, false, nullptr, true, true},
      {"fallback on failure", NQCachePolicyFallbackToCache, Expired, true, nullptr, true, true},
      {"fallback before failing", NQCachePolicyFallbackToCache, Expired, false, nullptr, true, false},
      {"stale-revalidate, fresh", NQCachePolicyRevalidateWhenStale, Fresh, false, nullptr, true, true},
      {"stale-revalidate, stale", NQCachePolicyRevalidateWhenStale, Expired, false, nullptr, true, false},
      {"stale-revalidate, expiry ignored", NQCachePolicyRevalidateWhenStale, Expired, false, nullptr, false, true},
      {"always-revalidate, no headers yet", NQCachePolicyRevalidateAlways, Fresh, false, nullptr, true, false},
      {"always-revalidate, same validators", NQCachePolicyRevalidateAlways, Fresh, true, "\"v1\"", true, true},
      {"always-revalidate, new validators", NQCachePolicyRevalidateAlways, Fresh, true, "\"v2\"", true, false},
      {"no policy bits", NQCachePolicyUseDefault, Fresh, false, nullptr, true, false},
  };
  int n = 0;
  for (const auto& c : cases) {
    std::string address = "http://h/p" + std::to_string(n++);
    // Reset before storing, because the previous case may have switched it off. The case's own
    // value is applied after the entry is in place.
    cache_->setShouldRespectCacheControlHeaders(true);
    if (c.stored != None) {
      auto r = reply(address, 200, {{"Etag", "\"v1\""}, {"Last-Modified", "Sun, 06 Nov 1994 08:49:37 GMT"}}, "x");
      cache_->storeResponseForRequest(*r, 60);
      // The entry was stored for 60 seconds, so moving 120 ahead puts it past its expiry.
      if (c.stored == Expired) time_.clock().advanceBy(120);
    }
    cache_->setShouldRespectCacheControlHeaders(c.respect);
    auto asking = NQHTTPRequest::requestWithURL(url(address));
    asking->setCachePolicy(c.policy);
    asking->setComplete(c.complete);
    if (c.etag) {
      asking->setResponseHeaders({{"Etag", c.etag}, {"Last-Modified", "Sun, 06 Nov 1994 08:49:37 GMT"}});
    }
    EXPECT_EQ(cache_->canUseCachedDataForRequest(*asking), c.expected) << c.name;
  }
  // A 304 makes the stored reply current.
  auto notModified = NQHTTPRequest::requestWithURL(url("http://h/p7"));
  // Entry p7 belongs to the eighth case and has expired, so the positive answer comes from the 304
  // status and not from its age.
  notModified->setResponseStatusCode(304);
  EXPECT_TRUE(cache_->isCachedDataCurrentForRequest(*notModified));
}

TEST_F(ResponseCache, SessionStoreIsReadFirstAndEmptiedWhenTheFolderIsOpened) {
  // The same URL goes into both stores. The session copy hides the permanent one until the folder
  // is opened again, which empties the session store and brings the permanent copy back into view.
  cache_->storeResponseForRequest(*reply("http://h/both", 200, {}, "permanent"), 0);
  cache_->storeResponseForRequest(
      *reply("http://h/both", 200, {}, "session", NQCachePolicyRevalidateWhenStale, NQCacheStorageSession), 0);
  EXPECT_EQ(text(cache_->cachedResponseDataForURL(url("http://h/both"))), "session");
  cache_->setStoragePath(folder());  // as at the next start
  EXPECT_EQ(text(cache_->cachedResponseDataForURL(url("http://h/both"))), "permanent");
  cache_->removeCachedDataForURL(url("http://h/both"));
  EXPECT_FALSE(stored("http://h/both"));
  EXPECT_FALSE(cache_->cachedFileDidExistWithURL(url("http://h/both")));
}

TEST_F(ResponseCache, WebPRepliesAreStoredAsJpegAndBadOnesNotAtAll) {
  std::vector<uint8_t> rgba(8 * 6 * 4, 200);
  uint8_t* encoded = nullptr;
  // The stride is 8 pixels of 4 bytes. The encoder allocates the output, which is copied into a
  // string before WebPFree releases it.
  size_t size = WebPEncodeRGBA(rgba.data(), 8, 6, 8 * 4, 90, &encoded);
  ASSERT_GT(size, 0u);
  std::string webp(reinterpret_cast<char*>(encoded), size);
  WebPFree(encoded);

  cache_->storeResponseForRequest(*reply("http://h/i.webp", 200, {{"Content-Type", "image/webp"}}, webp), 0);
  auto body = cache_->cachedResponseDataForURL(url("http://h/i.webp"));
  ASSERT_TRUE(body);
  // The body is judged by its leading bytes, since the stored Content-Type still says image/webp
  // after the conversion.
  EXPECT_EQ(ui::Image::sniffFormat(*body), ui::Image::Format::JPEG);
  auto image = ui::Image::fromData(*body);
  ASSERT_TRUE(image);
  EXPECT_EQ((*cache_->cachedResponseHeadersForURL(url("http://h/i.webp")))["Content-Type"].string(), "image/webp");

  // A parameter after the type: stored as received.
  cache_->storeResponseForRequest(*reply("http://h/j.webp", 200, {{"Content-Type", "image/webp; q=1"}}, webp), 0);
  // The type is compared as a whole value, so image/webp; q=1 does not trigger the conversion and
  // the bytes come back unchanged.
  EXPECT_EQ(text(cache_->cachedResponseDataForURL(url("http://h/j.webp"))), webp);

  // Bytes that do not decode leave no usable entry.
  cache_->storeResponseForRequest(*reply("http://h/k.webp", 200, {{"Content-Type", "image/webp"}}, "RIFFjunk"), 0);
  // The type announces WebP but the bytes cannot be decoded, so neither the body lookup nor the
  // policy check may find an entry.
  EXPECT_FALSE(stored("http://h/k.webp"));
  auto asking = askingFor("http://h/k.webp");
  EXPECT_FALSE(cache_->canUseCachedDataForRequest(*asking));
}

TEST_F(ResponseCache, DamagedEntriesAreMissesNotCrashes) {
  cache_->storeResponseForRequest(*reply("http://h/d", 200, {}, "body"), 0);
  std::string headers = cache_->pathToCachedResponseHeadersForURL(url("http://h/d"));
  const std::pair<const char*, std::string> damage[] = {
      {"garbage", std::string("\x00\x01not a plist at all", 20)},
      {"truncated plist", "<?xml version=\"1.0\"?><plist><dict><key>a</key>"},
      {"plist of another kind", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>"},
      {"empty", ""},
  };
  auto asking = askingFor("http://h/d");
  for (const auto& [name, bytes] : damage) {
    ASSERT_TRUE(fnd::FileManager::writeFile(headers, std::string_view(bytes), false));
    EXPECT_FALSE(cache_->cachedResponseHeadersForURL(url("http://h/d"))) << name;
    EXPECT_FALSE(cache_->canUseCachedDataForRequest(*asking)) << name;
    EXPECT_FALSE(cache_->isCachedDataCurrentForRequest(*asking)) << name;
    // Has nothing valid to update. The call must simply return, and the next round overwrites the
    // file with a different kind of damage.
    cache_->updateExpiryForRequest(*asking, 60);
  }
  // Storing again repairs the entry.
  cache_->storeResponseForRequest(*reply("http://h/d", 200, {}, "again"), 0);
  EXPECT_TRUE(cache_->canUseCachedDataForRequest(*asking));
}

// Entries are not flushed to disk, so after a crash a body may be empty, short
// or another store's: such an entry is a miss for every lookup. Entries kept
// before the length was recorded still read.
TEST_F(ResponseCache, TornEntriesAreMisses) {
  const std::string address = "http://h/t.json";
  auto asking = askingFor(address);
  // The intact body is 10 bytes long. These give 0, 8, more than 10 and no file at all, so
  // comparing the length with the recorded one exposes each of them.
  const std::pair<const char*, std::optional<std::string>> bodies[] = {
      {"empty", ""}, {"short", "whole bo"}, {"longer", "whole body, and more"}, {"missing", std::nullopt}};
  for (const auto& [name, bytes] : bodies) {
    cache_->storeResponseForRequest(*reply(address, 200, {}, "whole body"), 0);
    // Looks the intact entry up first, so the checks after the damage also prove that a remembered
    // good answer is dropped.
    ASSERT_TRUE(cache_->canUseCachedDataForRequest(*asking)) << name;
    ASSERT_EQ(text(cache_->cachedResponseDataForURL(url(address))), "whole body");
    const std::string body = cache_->pathToCachedResponseDataForURL(url(address));
    if (bytes) {
      ASSERT_TRUE(fnd::FileManager::writeFile(body, std::string_view(*bytes), false));
    } else {
      ASSERT_TRUE(fnd::FileManager::removeItem(body));
    }
    EXPECT_FALSE(cache_->canUseCachedDataForRequest(*asking)) << name;
    EXPECT_FALSE(cache_->isCachedDataCurrentForRequest(*asking)) << name;
    EXPECT_FALSE(cache_->cachedResponseHeadersForURL(url(address))) << name;
    EXPECT_FALSE(cache_->cachedResponseDataForURL(url(address))) << name;
  }
  cache_->storeResponseForRequest(*reply(address, 200, {}, "whole body"), 0);
  const std::string headersPath = cache_->pathToCachedResponseHeadersForURL(url(address));
  fnd::Value headers = fnd::readPropertyListFile(headersPath);
  ASSERT_TRUE(headers.isDict());
  EXPECT_EQ(headers[NQDownloadCache::kBodyLengthHeader].int64Value(), 10);
  fnd::Dictionary older = *headers.dictPtr();
  // Rebuilds the form without a recorded length. With nothing to compare against, the entry has to
  // be accepted as it stands.
  older.remove(NQDownloadCache::kBodyLengthHeader);
  ASSERT_TRUE(fnd::writePropertyListFile(headersPath, fnd::Value(older)));
  EXPECT_TRUE(cache_->canUseCachedDataForRequest(*asking));
  EXPECT_EQ(text(cache_->cachedResponseDataForURL(url(address))), "whole body");
}

// What a lookup found is reused only until a file of the entry changes, by
// whoever changes it: another cache on the same folder, or a plain file call.
TEST_F(ResponseCache, LookupsSeeChangesMadeElsewhere) {
  const std::string address = "http://h/seen.json";
  auto other = secondCache();
  auto asking = askingFor(address);
  // Starts with a miss on purpose: a remembered miss must give way once the other cache stores a
  // reply, just as a remembered hit must.
  EXPECT_FALSE(cache_->canUseCachedDataForRequest(*asking));
  for (const char* body : {"first", "second, longer", "third"}) {
    other->storeResponseForRequest(*reply(address, 200, {{"Etag", body}}, body), 0);
    EXPECT_TRUE(cache_->canUseCachedDataForRequest(*asking)) << body;
    EXPECT_EQ((*cache_->cachedResponseHeadersForURL(url(address)))["Etag"].string(), body);
    EXPECT_EQ(text(cache_->cachedResponseDataForURL(url(address))), body);
  }
  other->removeCachedDataForURL(url(address));
  EXPECT_FALSE(cache_->canUseCachedDataForRequest(*asking));
  other->storeResponseForRequest(*reply(address, 200, {}, "back"), 0);
  EXPECT_EQ(text(cache_->cachedResponseDataForURL(url(address))), "back");
  // Removes one file behind both caches. The body file is still there, but without its headers
  // file the entry is gone.
  ASSERT_TRUE(fnd::FileManager::removeItem(cache_->pathToCachedResponseHeadersForURL(url(address))));
  EXPECT_FALSE(cache_->cachedResponseDataForURL(url(address)));
  // The whole store emptied at once.
  other->storeResponseForRequest(*reply(address, 200, {}, "again"), 0);
  EXPECT_EQ(text(cache_->cachedResponseDataForURL(url(address))), "again");
  // Clearing a store does not name the URL, so this lookup has to notice that its files went along
  // with the rest.
  other->clearCachedResponsesForStoragePolicy(NQCacheStoragePermanent);
  EXPECT_FALSE(cache_->cachedResponseDataForURL(url(address)));
  other->storeResponseForRequest(*reply(address, 200, {}, "after the clear"), 0);
  EXPECT_EQ(text(cache_->cachedResponseDataForURL(url(address))), "after the clear");
}

TEST_F(ResponseCache, FoldersThatCannotBeMadeMeanNoStorage) {
  // A plain file stands where a folder is wanted. The loop tries the file's own path and a path
  // beneath it, and neither can be made into a directory.
  std::string blocker = fnd::AppHome::cachesPath() + "/blocked";
  ASSERT_TRUE(fnd::FileManager::writeFile(blocker, std::string_view("file"), false));
  for (const std::string& path : {blocker, blocker + "/inside"}) {
    testing::internal::CaptureStderr();
    cache_->setStoragePath(path);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("cache"), std::string::npos) << log;
    // A failed set leaves the path empty, replacing the working folder from SetUp, and the calls
    // below then find no storage.
    EXPECT_EQ(cache_->storagePath(), "");
    auto r = reply("http://h/z", 200, {}, "z");
    cache_->storeResponseForRequest(*r, 0);
    EXPECT_FALSE(stored("http://h/z"));
    EXPECT_EQ(cache_->pathToStoreCachedResponseHeadersForRequest(*r), "");
    // Turns the same request into an asking one that would accept an entry of any age.
    r->setCachePolicy(NQCachePolicyOnlyIfNotCached);
    EXPECT_FALSE(cache_->canUseCachedDataForRequest(*r));
    // With no folder set, clearing and full removal have nothing to work on and must just return.
    cache_->clearCachedResponsesForStoragePolicy(NQCacheStoragePermanent);
    cache_->removeCachedPath();
  }
}

TEST_F(ResponseCache, FullClearSwitchesFoldersAtOnceAndDeletesTheOldOnesLater) {
  cache_->storeResponseForRequest(*reply("http://h/a", 200, {}, "a"), 0);
  std::string caches = fnd::AppHome::cachesPath();
  // A folder left from earlier. The new name has to avoid it, and the clean-up has to remove it
  // along with the previous folder.
  ASSERT_TRUE(fnd::FileManager::createDirectory(caches + "/NQHTTPRequestCache42", false));
  int posted = 0;
  auto token = fnd::NotificationCenter::defaultCenter().observe("NQHTTPRequestCache",
                                                                [&](const fnd::Notification&) { ++posted; });

  std::string before = cache_->storagePath();
  cache_->removeCachedPath();
  std::string after = cache_->storagePath();
  EXPECT_NE(after, before);
  EXPECT_NE(after, caches + "/NQHTTPRequestCache42");
  EXPECT_FALSE(stored("http://h/a"));
  // What is kept in the defaults is the bare folder name, not a path, so the caches directory has
  // to be put in front of it.
  fnd::Value name = fnd::UserDefaults::standard().objectForKey("NQHTTPRequestCache");
  EXPECT_EQ(caches + "/" + name.string(), after);

  // Work goes on in the new folder while the old ones are deleted.
  cache_->storeResponseForRequest(*reply("http://h/b", 200, {}, "b"), 0);
  // The notification comes after the deletion, so the checks on the old folders are valid from
  // here on. The reply stored meanwhile must survive it.
  ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return posted == 1; }));
  EXPECT_FALSE(fnd::FileManager::fileExists(before));
  EXPECT_FALSE(fnd::FileManager::fileExists(caches + "/NQHTTPRequestCache42"));
  EXPECT_TRUE(fnd::FileManager::isDirectory(after));
  EXPECT_EQ(text(cache_->cachedResponseDataForURL(url("http://h/b"))), "b");
  EXPECT_TRUE(cache_->foldersBeingDeleted().empty());
}

TEST_F(ResponseCache, NewFolderNamesAvoidFoldersStillBeingDeleted) {
  std::string caches = fnd::AppHome::cachesPath();
  for (int round = 0; round < 30; ++round) {
    // Thirty replacements in a row without running the loop, so names picked in later rounds meet
    // folders whose deletion may still be pending.
    std::string previous = cache_->storagePath();
    cache_->removeCachedPath();  // deletions pile up without the loop running
    std::string now = fnd::lastPathComponent(cache_->storagePath());
    EXPECT_NE(caches + "/" + now, previous);
    // Deletions end on a background queue at any time, so a name doomed before
    // the call may be free again; the new folder is never one still being deleted.
    EXPECT_FALSE(cache_->foldersBeingDeleted().count(now)) << now;
  }
  ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return cache_->foldersBeingDeleted().empty(); }));
  EXPECT_TRUE(fnd::FileManager::isDirectory(cache_->storagePath()));
}

TEST_F(ResponseCache, LaunchCleanUpKeepsOnlyTheCurrentFolder) {
  std::string caches = fnd::AppHome::cachesPath();
  for (const char* name : {"NQHTTPRequestCache7", "NQHTTPRequestCache42", "Other"}) {
    ASSERT_TRUE(fnd::FileManager::createDirectory(caches + "/" + name, false));
  }
  NQDownloadCacheVyTools::clearOldDownloadCathFolder();  // no name kept yet: nothing goes
  // The condition is never met, so this simply runs the loop for a virtual second, giving a
  // wrongly started deletion the chance to show.
  fnd::RunLoop::main().runUntil([] { return false; }, 1);
  EXPECT_TRUE(fnd::FileManager::isDirectory(caches + "/NQHTTPRequestCache42"));

  // The value comes first and the key second: the folder ending in 7 becomes the current one.
  fnd::UserDefaults::standard().setObject("NQHTTPRequestCache7", "NQHTTPRequestCache");
  NQDownloadCacheVyTools::clearOldDownloadCathFolder();
  ASSERT_TRUE(
      fnd::RunLoop::main().runUntil([&] { return !fnd::FileManager::fileExists(caches + "/NQHTTPRequestCache42"); }));
  // The folder opened in SetUp carries no number, yet it goes too because it is not the current
  // one. Other stays, as its name lacks the cache's prefix.
  EXPECT_FALSE(fnd::FileManager::fileExists(caches + "/NQHTTPRequestCache"));
  EXPECT_TRUE(fnd::FileManager::isDirectory(caches + "/NQHTTPRequestCache7"));
  EXPECT_TRUE(fnd::FileManager::isDirectory(caches + "/Other"));
}

// Through the HTTP client against a loopback server.
class ResponseCacheOnLoopback : public ResponseCache {
 protected:
  void SetUp() override {
    ResponseCache::SetUp();
    // The server below answers with no-store. Replies would not be kept if the cache obeyed that
    // header, so obeying is turned off.
    cache_->setShouldRespectCacheControlHeaders(false);
    NQHTTPRequest::setDefaultCache(cache_);
  }
  // The default cache is a static setting that outlives the fixture, so it is cleared for the
  // tests that follow.
  void TearDown() override { NQHTTPRequest::setDefaultCache(nullptr); }

  // Runs one request to its end and returns it, whether it succeeded or failed. The drain
  // afterwards lets callbacks still waiting on the main loop run before the caller inspects the
  // result.
  NQHTTPRequestRef get(const std::string& address, int policy) {
    auto r = NQHTTPRequest::requestWithURL(url(address));
    r->setCachePolicy(policy);
    r->setCacheStoragePolicy(NQCacheStoragePermanent);
    r->startAsynchronous();
    EXPECT_TRUE(fnd::RunLoop::main().runUntil([&] { return r->isFinished(); }, 60));
    fnd::RunLoop::main().drain();
    return r;
  }
  static std::string body(const NQHTTPRequestRef& r) {
    auto d = r->responseData();
    return d ? std::string(d->begin(), d->end()) : "";
  }
};

TEST_F(ResponseCacheOnLoopback, PoliciesBehaveAsTheirTableSays) {
  std::atomic<int> served{0};
  std::atomic<bool> up{true};
  testsupport::ScriptedServer server(
      [&](testsupport::ScriptedServer::Connection& c, const testsupport::ScriptedServer::Request&) {
        // Drops the connection without an answer, so the client sees a network failure and not an
        // HTTP error status.
        if (!up) return c.reset();
        ++served;
        // The running number in the body shows which visit to the server a reply stems from, even
        // when it is read from the cache much later.
        c.respond(200, "reply " + std::to_string(served.load()), {{"Cache-Control", "no-store"}});
      });
  std::string address = server.url("/v2/timeline");

  auto first = get(address, NQCachePolicyRevalidateWhenStale);
  EXPECT_EQ(body(first), "reply 1");
  EXPECT_FALSE(first->didUseCachedResponse());

  auto cached = get(address, NQCachePolicyOnlyIfNotCached);
  EXPECT_TRUE(cached->didUseCachedResponse());
  EXPECT_EQ(body(cached), "reply 1");
  // Still one: the cached answer did not touch the server.
  EXPECT_EQ(served.load(), 1);

  // Refusing to read does not stop the cache from writing. Reply 2 replaces reply 1 in the store,
  // which the fallback further down relies on.
  auto fresh = get(address, NQCachePolicyNoRead | NQCachePolicyOnlyIfNotCached);
  EXPECT_FALSE(fresh->didUseCachedResponse());
  EXPECT_EQ(body(fresh), "reply 2");

  auto unstored = get(server.url("/other"), NQCachePolicyNoWrite);
  EXPECT_EQ(body(unstored), "reply 3");
  EXPECT_FALSE(cache_->cachedFileDidExistWithURL(url(server.url("/other"))));

  up = false;
  // Revalidation goes to the dead server and fails, and the fallback bit then turns the failure
  // into the stored reply 2, with no error left on the request. Reply 3 belongs to the other URL
  // and was not stored.
  auto fallback = get(address, NQCachePolicyRevalidateAlways | NQCachePolicyFallbackToCache);
  EXPECT_FALSE(fallback->error());
  EXPECT_TRUE(fallback->didUseCachedResponse());
  EXPECT_EQ(body(fallback), "reply 2");

  // A damaged entry is a miss: the request goes to the (dead) server and fails with a code.
  fnd::FileManager::writeFile(cache_->pathToCachedResponseHeadersForURL(url(address)), std::string_view("junk"), false);
  auto damaged = get(address, NQCachePolicyOnlyIfNotCached);
  ASSERT_TRUE(damaged->error());
  EXPECT_EQ(damaged->error()->domain(), NQHTTPRequestErrorDomain);
  EXPECT_FALSE(damaged->didUseCachedResponse());
}

// A reply's entry reaches the disk from the request thread without a lookup
// asking for it: at the end of the turn that sends the next request, or after a
// short wait when no request follows. No other thread writes it.
TEST_F(ResponseCacheOnLoopback, QueuedEntriesAreWrittenByTheRequestThreadAfterTheNextSendOrAWhileLater) {
  class RecordingCache : public NQDownloadCache {
   public:
    // Notes the calling thread and then does the real work. The lock is released before the base
    // call, so it is not held during disk writes.
    void writeStoredResponses() override {
      {
        std::lock_guard<std::mutex> lock(mutex);
        writers.push_back(std::this_thread::get_id());
      }
      NQDownloadCache::writeStoredResponses();
    }
    std::vector<std::thread::id> seen() {
      std::lock_guard<std::mutex> lock(mutex);
      return writers;
    }
    std::mutex mutex;
    std::vector<std::thread::id> writers;
  };
  auto recording = std::make_shared<RecordingCache>();
  recording->setStoragePath(folder());
  recording->setShouldRespectCacheControlHeaders(false);
  // Replaces the cache installed by SetUp, so the client queues its replies in the recording one.
  NQHTTPRequest::setDefaultCache(recording);
  testsupport::ScriptedServer server(
      [](testsupport::ScriptedServer::Connection& c, const testsupport::ScriptedServer::Request& r) {
        c.respond(200, "reply for " + r.target);
      });
  std::mutex readerMutex;
  std::thread::id requestThread;
  auto fetch = [&](const std::string& path) {
    auto r = NQHTTPRequest::requestWithURL(url(server.url(path)));
    r->setCacheStoragePolicy(NQCacheStoragePermanent);
    // The reader serves to learn which thread handles replies. Its null result means that it made
    // nothing of the reply.
    r->setReplyReader([&](NQHTTPRequest&) -> std::shared_ptr<void> {
      std::lock_guard<std::mutex> lock(readerMutex);
      requestThread = std::this_thread::get_id();
      return nullptr;
    });
    r->startAsynchronous();
    EXPECT_TRUE(fnd::RunLoop::main().runUntil([&] { return r->isFinished(); }, 60));
    fnd::RunLoop::main().drain();
  };
  // Another cache on the folder reads the files themselves.
  auto onDisk = [&](const std::string& path) {
    // A new cache per call has no memory of earlier lookups and no queue of its own, so its answer
    // comes from the files.
    return text(secondCache()->cachedResponseDataForURL(url(server.url(path))));
  };

  fetch("/first");
  // The request has finished, but its entry is still queued: nothing is on disk and the write
  // method has not run.
  EXPECT_EQ(onDisk("/first"), "<none>");
  EXPECT_TRUE(recording->seen().empty());
  // Sending the second request writes the first one's entry. The second reply is queued in turn
  // and waits for a request that does not come.
  fetch("/second");
  EXPECT_EQ(onDisk("/first"), "reply for /first");
  EXPECT_EQ(onDisk("/second"), "<none>");
  // No request follows, so this entry has to be written by the delayed route, within one second.
  EXPECT_TRUE(fnd::RunLoop::main().runUntil([&] { return onDisk("/second") == "reply for /second"; }, 1));
  NQHTTPRequest::setDefaultCache(cache_);

  // At least one write must have been seen; with an empty list the loop below would pass without
  // checking anything.
  const auto writers = recording->seen();
  ASSERT_FALSE(writers.empty());
  std::lock_guard<std::mutex> lock(readerMutex);
  for (const auto& id : writers) EXPECT_EQ(id, requestThread);
  EXPECT_NE(requestThread, std::this_thread::get_id());
}

}  // namespace

namespace {

// A queued reply is held by this cache from the moment it is queued: the
// lookups that decide on it answer without the disk, every other call writes
// it first, and later stores, removals and clears still come after it.
TEST_F(ResponseCache, AQueuedReplyIsHeldAtOnceAndKeepsItsPlaceInOrder) {
  const std::string address = "http://h/queued.json";
  auto other = secondCache();
  auto asking = askingFor(address);
  auto first =
      reply(address, 200, {{"Etag", "first"}}, "first", NQCachePolicyRevalidateWhenStale, NQCacheStorageSession);
  // Asked for before queueing, so that learning the path cannot itself cause the queue to be
  // written.
  const std::string bodyFile = cache_->pathToStoreCachedResponseDataForRequest(*first);
  cache_->queueResponseForRequest(*first, 60);
  EXPECT_TRUE(cache_->cachedFileDidExistWithURL(url(address)));
  EXPECT_TRUE(cache_->canUseCachedDataForRequest(*asking));
  EXPECT_TRUE(cache_->isCachedDataCurrentForRequest(*asking));
  EXPECT_EQ((*cache_->cachedResponseHeadersForURL(url(address)))["Etag"].string(), "first");
  // Those answers did not wait for the disk; other readers of the folder see
  // the reply once it is written.
  EXPECT_FALSE(fnd::FileManager::fileExists(bodyFile));
  EXPECT_FALSE(other->cachedResponseDataForURL(url(address)));
  // The explicit write makes the reply visible to the second cache, which missed it a moment ago.
  cache_->writeStoredResponses();
  EXPECT_EQ(text(other->cachedResponseDataForURL(url(address))), "first");

  // Each later call finds the queue written before it acts.
  struct Step {
    const char* name;
    std::function<void()> after;  // what follows the queued "second"
    // Read through both caches: the other one shows what reached the disk, and cache_ shows that
    // its memory agrees with it.
    const char* expected;         // the body then stored, "<none>" for none
  };
  const Step steps[] = {
      {"a store",
       [&] {
         cache_->storeResponseForRequest(
             *reply(address, 200, {}, "third", NQCachePolicyRevalidateWhenStale, NQCacheStorageSession), 0);
       },
       "third"},
      {"a removal", [&] { cache_->removeCachedDataForURL(url(address)); }, "<none>"},
      {"a clear of its store", [&] { cache_->clearCachedResponsesForStoragePolicy(NQCacheStorageSession); }, "<none>"},
      {"a path lookup", [&] { EXPECT_FALSE(cache_->pathToCachedResponseDataForURL(url(address)).empty()); }, "second"},
      {"a move to another folder", [&] { cache_->setStoragePath(folder()); }, "<none>"},  // the session store empties
  };
  for (const Step& step : steps) {
    // The reply is still queued when the step acts. If it were written after the step, second
    // would come back over the third body or after the removal.
    cache_->queueResponseForRequest(
        *reply(address, 200, {}, "second", NQCachePolicyRevalidateWhenStale, NQCacheStorageSession), 0);
    step.after();
    EXPECT_EQ(text(other->cachedResponseDataForURL(url(address))), step.expected) << step.name;
    EXPECT_EQ(text(cache_->cachedResponseDataForURL(url(address))), step.expected) << step.name;
    // Clears the entry so that the next step starts from its own queued reply.
    cache_->removeCachedDataForURL(url(address));
  }

  // Queued into the permanent store behind a session entry: lookups find the
  // session entry, as they would on disk.
  cache_->storeResponseForRequest(
      *reply(address, 200, {{"Etag", "session"}}, "session", NQCachePolicyRevalidateWhenStale, NQCacheStorageSession),
      0);
  // Being newer does not help the queued reply: the session store comes first in lookups, whether
  // an entry is in memory or on disk.
  cache_->queueResponseForRequest(*reply(address, 200, {{"Etag", "permanent"}}, "permanent"), 0);
  EXPECT_EQ((*cache_->cachedResponseHeadersForURL(url(address)))["Etag"].string(), "session");
  EXPECT_EQ(text(cache_->cachedResponseDataForURL(url(address))), "session");
}

// A writer on another thread and lookups that need the disk on this one, at
// once: every reply ends up whole, and each lookup sees what was queued.
TEST_F(ResponseCache, QueuedRepliesWrittenOnAnotherThreadWhileLookedUp) {
  constexpr int kReplies = 60;
  auto address = [](int i) { return "http://h/many/" + std::to_string(i) + ".json"; };
  // Length and letter both depend on the index, so a mixed-up or cut body shows: index 2 gives 174
  // times the letter c.
  auto body = [](int i) { return std::string(static_cast<size_t>(100 + i * 37), static_cast<char>('a' + i % 26)); };
  std::atomic<bool> done{false};
  std::thread writer([&] {
    while (!done.load()) cache_->writeStoredResponses();
    // One more pass after the loop ends, for replies queued after its last write but before done
    // was set.
    cache_->writeStoredResponses();
  });
  for (int i = 0; i < kReplies; ++i) {
    cache_->queueResponseForRequest(*reply(address(i), 200, {}, body(i)), 0);
    auto asking = askingFor(address(i));
    EXPECT_TRUE(cache_->canUseCachedDataForRequest(*asking)) << i;
    // In every third round a body is read back, which needs the disk or forces a write while the
    // other thread may be writing too. Round 9 asks for reply 4, which was queued five rounds
    // earlier.
    if (i % 3 == 0) {
      EXPECT_EQ(text(cache_->cachedResponseDataForURL(url(address(i / 2)))), body(i / 2)) << i;
    }
  }
  // Set only after the last reply is queued. Joining then guarantees that the final write has
  // finished before the files are read.
  done = true;
  writer.join();
  // Reads with a cache that has no queue, so each of the 60 bodies must have reached the disk
  // whole.
  auto other = secondCache();
  for (int i = 0; i < kReplies; ++i) EXPECT_EQ(text(other->cachedResponseDataForURL(url(address(i)))), body(i)) << i;
}

}  // namespace
