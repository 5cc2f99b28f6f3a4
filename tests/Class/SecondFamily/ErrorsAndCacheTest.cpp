// The second family's error vocabulary and the URL-keyed file cache.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Class/RUXI-network/WebServicesCore/NSError+HJWebService.h"
#include "Class/RUXI-network/WebServicesCore/NSError+Tools.h"
#include "Class/RUXI-network/WebServicesCore/WSDownloadCache.h"
#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/KeyedArchive.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UI/Image.h"
#include "QVCore/VyCore/Core/Categories/NSString+VyNetwork.h"
#include "tests/Class/SecondFamily/SecondFamilyTestSupport.h"

namespace {

using namespace NSErrorHJWebService;

// Walks a table of the sixteen makers, codes 800 to 815, and checks for each its code, title, text
// and how callers are told to treat it. A new maker needs a row here, and its place in the two
// rules at the end of the loop.
TEST(SecondFamilyErrorsTest, EachMakerHasItsCodeTitleAndText) {
  const std::string server = "服务器出错了\n请将错误反馈给我们";
  struct Case {
    std::function<fnd::ErrorRef()> make;
    int64_t code;
    const char* title;
    std::optional<std::string> detail;
  } cases[] = {
      {wsNetworkNotAvalableError, 800, "wsNetworkNotAvalableError", "当前网络不可用\n请检查网络"},
      {wsNoLocalResultError, 801, "wsNoLocalResultError", std::nullopt},
      {wsRequestTimeoutError, 802, "wsRequestTimeoutError", "网络连接超时\n请稍后重试"},
      {wsRequestDidCancelledError, 803, "wsRequestDidCancelledError", std::nullopt},
      {wsRequestParamError, 804, "wsRequestParamError", std::nullopt},
      {wsJSONParserError, 805, "wsJSONParserError", server},
      {wsMetaEmptyError, 806, "wsMetaEmptyError", server},
      {wsMetaCodeError, 807, "wsMetaCodeError", server},
      {wsResponseDataFormatError, 808, "wsResponseDataFormatError", server},
      {wsResponseFormatError, 809, "wsResponseFormatError", server},
      {wsResponseEmptyError, 810, "wsResponseEmptyError", server},
      {wsHttpResponseStatusError, 811, "wsHttpResponseStatusError", server},
      {wsHttpResponseAcceptContentTypeError, 812, "wsHttpResponseAcceptContentTypeError", server},
      {wsNeedLoginError, 813, "wsNeedLoginError", "需要登录才能使用"},
      {wsUnknownError, 814, "wsUnknownError", server},
      {wsNoResponseError, 815, "wsNoResponseError", "网络连接超时,cann't connect to server\n请稍后重试"},
  };
  for (const auto& c : cases) {
    fnd::ErrorRef e = c.make();
    ASSERT_TRUE(e);
    EXPECT_EQ(c.code, e->code());
    EXPECT_TRUE(NSErrorTools::isVyError(*e)) << c.title;
    EXPECT_EQ(c.title, NSErrorTools::wsTitle(*e).value_or("")) << c.code;
    // Both sides are optionals, so a row with no text demands that the error has none; an empty
    // string would not match. The title check above is looser, since a missing title is read as an
    // empty one.
    EXPECT_EQ(c.detail, NSErrorTools::wsDetail(*e)) << c.code;
    // Two codes are to be ignored, 801 for no local result and 803 for a cancelled request. Of
    // these 801 alone also asks for a retry, so for 801 both answers are true and for 803 just the
    // first.
    const bool ignore = c.code == 801 || c.code == 803;
    EXPECT_EQ(ignore, shouldIgnoreError(*e)) << c.code;
    EXPECT_EQ(c.code == 801, shouldRetryError(*e)) << c.code;
  }
}

// The cache is a shared instance that outlives each test, while the home folder is new for each
// one. Members are built in the order they are declared, so the temporary home is in place before
// the cache is fetched, and the reset in SetUp runs after both.
class DownloadCacheTest : public ::testing::Test {
 protected:
  void SetUp() override { cache_->reset(); }
  testsupport::TempAppHome home_;
  testsupport::VirtualTime time_;
  std::shared_ptr<WSDownloadCache> cache_ = WSDownloadCache::getInstance();
};

// Checks where entries are put on disk: a numbered folder under the caches path, with one
// subfolder for API replies and one for resources.
TEST_F(DownloadCacheTest, FoldersFollowTheStorageIndexModulo100) {
  EXPECT_EQ(0, cache_->storageIndex());
  EXPECT_EQ(fnd::AppHome::cachesPath() + "/QVCache0", cache_->storagePath());
  EXPECT_TRUE(fnd::FileManager::isDirectory(cache_->storagePath() + "/QVAPI"));
  EXPECT_TRUE(fnd::FileManager::isDirectory(cache_->storagePath() + "/QVResource"));
  // The stored number is the remainder after division by 100: 100 gives 0, 105 gives 5 and 42
  // stays 42. The defaults must hold the reduced number, not the one passed in.
  for (auto [set, stored] : {std::pair{100, 0}, {105, 5}, {42, 42}}) {
    cache_->setStorageIndex(set);
    EXPECT_EQ(stored, cache_->storageIndex());
    EXPECT_EQ(stored, fnd::UserDefaults::standard().integerForKey("kCache_StorageIndex"));
  }
  cache_->setStorageIndex(0);
  // The same 32 digits name the entry for this URL in both folders. The flag picks the folder,
  // false for API replies and true for resources, and the headers file is the body's name with a
  // suffix.
  EXPECT_EQ(cache_->storagePathAPI() + "/" + "c4ca4238a0b923820dcc509a6f75849b",
            cache_->cachePathWithUrlResource("1", false));
  EXPECT_EQ(cache_->storagePathResource() + "/c4ca4238a0b923820dcc509a6f75849b.headers",
            cache_->cacheHeaderPathWithUrlResource("1", true));
}

// Saves a reply that contains a null and reads it back equal. The flag false in the lookups stands
// for the API folder, where replies are kept.
TEST_F(DownloadCacheTest, RepliesRoundTripWithHeadersNullsIncluded) {
  const std::string url = "http://h/api/v1/x?count=20";
  fnd::Value reply = fnd::Value::dict({{"meta", fnd::Value::dict({{"status", 200}})},
                                       {"response", fnd::Value::dict({{"a", fnd::Value::null()}, {"b", 1.5}})}});
  fnd::Value headers = fnd::Value::dict({{"Content-Type", "application/json"}});
  cache_->saveInfoHeadersForUrl(reply, headers, url);
  EXPECT_TRUE(cache_->cacheDidExistWithUrlResource(url, false));
  // The key is the exact URL text, so one trailing slash makes it a different entry. The second
  // half of the test uses this to store another reply beside the first.
  EXPECT_FALSE(cache_->cacheDidExistWithUrlResource(url + "/", false));
  EXPECT_EQ(reply, cache_->resultForUrl(url));
  // Asks for a stored null explicitly, which is different from the nil that a failed lookup
  // returns.
  EXPECT_TRUE(cache_->resultForUrl(url)["response"]["a"].isNull());
  EXPECT_EQ(headers, cache_->headersForUrl(url));

  // Without a null the reply is a plain property list file.
  fnd::Value plain = fnd::Value::dict({{"response", fnd::Value::dict({{"a", 1}})}});
  cache_->saveInfoHeadersForUrl(plain, headers, url + "/");
  // Reads the file without going through the cache, so this pins the format on disk and not just
  // the round trip.
  EXPECT_EQ(plain, fnd::readPropertyListFile(cache_->cachePathWithUrlResource(url + "/", false)));
}

// Puts unreadable content in place of valid entries and checks that the failed read also deletes
// them, so that a later lookup is a plain miss.
TEST_F(DownloadCacheTest, DamagedEntriesRemoveThemselves) {
  const std::string url = "http://h/api/v1/broken";
  fnd::FileManager::writeFile(cache_->cachePathWithUrlResource(url, false), std::string("not a dictionary"), true);
  fnd::FileManager::writeFile(cache_->cacheHeaderPathWithUrlResource(url, false), std::string("x"), true);
  // The read is what cleans up: it returns nil and takes the body and its headers file with it,
  // which the next two checks confirm.
  EXPECT_TRUE(cache_->resultForUrl(url).isNil());
  EXPECT_FALSE(fnd::FileManager::fileExists(cache_->cachePathWithUrlResource(url, false)));
  EXPECT_FALSE(fnd::FileManager::fileExists(cache_->cacheHeaderPathWithUrlResource(url, false)));

  const std::string image = "http://h/img/bad.png";
  cache_->saveDataHeadersForUrl(fnd::Bytes{1, 2, 3}, fnd::Value::dict({{"Content-Type", "image/png"}}), image);
  // The three bytes are no image, yet reading them as data succeeds because that path does not
  // decode. Asking for the same entry as an image fails and removes it, so the order of these
  // checks matters.
  EXPECT_EQ((fnd::Bytes{1, 2, 3}), cache_->dataWithUrl(image).value());
  EXPECT_FALSE(cache_->imageWithUrl(image));
  EXPECT_FALSE(cache_->cacheDidExistWithUrlResource(image, true));

  // Nothing stored: nil, and nothing else is touched.
  const std::string other = "http://h/img/other.png";
  cache_->saveDataHeadersForUrl(fnd::Bytes{9}, fnd::Value(), other);
  // The miss on another URL must leave this stored entry alone. It was saved with nil headers,
  // which shows that a body can be stored without any.
  EXPECT_FALSE(cache_->dataWithUrl("http://h/img/none.png"));
  EXPECT_TRUE(cache_->cacheDidExistWithUrlResource(other, true));
  // Nil data writes nothing, not even the headers.
  cache_->saveDataHeadersForUrl(std::nullopt, fnd::Value::dict({{"a", "b"}}), "http://h/nil");
  EXPECT_FALSE(fnd::FileManager::fileExists(cache_->cacheHeaderPathWithUrlResource("http://h/nil", true)));
}

// Cache files are not flushed: a body a crash left short, empty or longer
// than its headers record is a miss and goes; so is a reply tree cut short.
TEST_F(DownloadCacheTest, TornEntriesAreMisses) {
  // The resource half of the test changes the body file behind the cache's back while the recorded
  // headers stay as they were.
  const std::string resource = "http://h/img/t.png";
  const std::string body = cache_->cachePathWithUrlResource(resource, true);
  // The stored body is 4 bytes long, and the replacements have 0, 2 and 7. The entry is saved
  // again on each pass because the miss at the end of the previous pass removed it.
  for (const std::string torn : {"", "12", "1234567"}) {
    cache_->saveDataHeadersForUrl(fnd::Bytes{'1', '2', '3', '4'}, fnd::Value::dict({{"Content-Type", "image/png"}}),
                                  resource);
    // Reading the intact entry first proves that the later miss comes from the changed body and
    // not from a failed save.
    ASSERT_EQ((fnd::Bytes{'1', '2', '3', '4'}), cache_->dataWithUrl(resource).value());
    ASSERT_TRUE(fnd::FileManager::writeFile(body, std::string_view(torn), false));
    EXPECT_FALSE(cache_->dataWithUrl(resource)) << torn.size();
    EXPECT_FALSE(cache_->cacheDidExistWithUrlResource(resource, true)) << torn.size();
  }
  auto image = ui::Image::filled({4, 3}, 0.2, 0.4, 0.6, 1.0);
  // Nil headers make the cache store a JPEG, as the table in the next test shows, so the bytes
  // read back below are JPEG data in spite of the variable's name. Dropping just the last one is
  // enough for a miss.
  cache_->saveImageHeadersForUrl(image, fnd::Value(), resource);
  ASSERT_TRUE(cache_->imageWithUrl(resource));
  auto png = fnd::FileManager::readFile(body).value();
  ASSERT_TRUE(fnd::FileManager::writeFile(body, fnd::Bytes(png.begin(), png.end() - 1), false));
  EXPECT_FALSE(cache_->imageWithUrl(resource));

  const std::string api = "http://h/api/v1/torn";
  const std::string reply = cache_->cachePathWithUrlResource(api, false);
  // One tree has no null and the other has one, so the cut is tried on the plain property list and
  // on the reply that cannot be stored that way.
  for (fnd::Value tree : {fnd::Value::dict({{"response", fnd::Value::dict({{"a", 1}})}}),
                          fnd::Value::dict({{"response", fnd::Value::dict({{"a", fnd::Value::null()}})}})}) {
    cache_->saveInfoHeadersForUrl(tree, fnd::Value::dict({{"Content-Type", "application/json"}}), api);
    ASSERT_EQ(tree, cache_->resultForUrl(api));
    EXPECT_EQ(fnd::Value::dict({{"Content-Type", "application/json"}}), cache_->headersForUrl(api));
    auto whole = fnd::FileManager::readFile(reply).value();
    // Keeps the first half of the file, rounded down: a file of 101 bytes is cut to 50.
    ASSERT_TRUE(fnd::FileManager::writeFile(reply, fnd::Bytes(whole.begin(), whole.begin() + whole.size() / 2), false));
    EXPECT_TRUE(cache_->resultForUrl(api).isNil());
  }
}

// The format on disk follows the Content-Type header. Anything other than image/png, including a
// null value or no headers at all, ends up as JPEG.
TEST_F(DownloadCacheTest, ImagesAreStoredAsPNGOnlyWhenTheHeadersSaySo) {
  auto image = ui::Image::filled({4, 3}, 0.2, 0.4, 0.6, 1.0);
  struct Case {
    fnd::Value headers;
    bool png;
  } cases[] = {{fnd::Value::dict({{"Content-Type", "image/png"}}), true},
               {fnd::Value::dict({{"Content-Type", "image/jpeg"}}), false},
               {fnd::Value::dict({{"Content-Type", fnd::Value::null()}}), false},
               {fnd::Value(), false}};
  int n = 0;
  for (const auto& c : cases) {
    // A separate URL for each case keeps an earlier file from standing in for one that was not
    // written.
    const std::string url = "http://h/i/" + std::to_string(n++);
    cache_->saveImageHeadersForUrl(image, c.headers, url);
    auto bytes = fnd::FileManager::readFile(cache_->cachePathWithUrlResource(url, true)).value_or(fnd::Bytes());
    // Looks at the stored bytes themselves, since an image read back through the cache would no
    // longer tell which format it came from.
    EXPECT_EQ(c.png ? ui::Image::Format::PNG : ui::Image::Format::JPEG, ui::Image::sniffFormat(bytes)) << url;
    auto back = cache_->imageWithUrl(url);
    ASSERT_TRUE(back) << url;
    // The width survives both formats exactly. Colours are not compared because JPEG is lossy.
    EXPECT_EQ(4, back->pixelWidth());
  }
}

// Covers filling the cache from files shipped in the bundle: how a URL finds its seed, that an
// existing entry wins, and that a URL path cannot reach files elsewhere.
TEST_F(DownloadCacheTest, SeedsComeOnlyFromInsideTheBundle) {
  sftest::TestBundle bundle(false);
  fnd::FileManager::createDirectory(bundle.file("img"), true);
  auto logo = ui::Image::filled({2, 2}, 1, 0, 0, 1);
  fnd::FileManager::writeFile(bundle.file("img/logo.png"), logo->pngData(), true);
  // A resource seed is found by the path of the URL with the host left out, here img/logo.png
  // inside the bundle.
  cache_->moveItemsFromLocalForUrlResource("http://cdn.host/img/logo.png", true);
  EXPECT_TRUE(cache_->imageWithUrl("http://cdn.host/img/logo.png"));

  // An API seed is the key's JSON file, read back as the stored reply.
  const std::string api = "http://h/api/v1/extra/constants";
  // An API seed is found differently: the name is the MD5 of the whole URL, and the file lies at
  // the top of the bundle instead of under the URL's path.
  fnd::FileManager::writeFile(bundle.file(NSStringVyNetwork::md5String(api) + ".json"),
                              std::string(R"({"meta":{"status":200},"response":{"x":null}})"), true);
  cache_->moveItemsFromLocalForUrlResource(api, false);
  EXPECT_TRUE(cache_->resultForUrl(api)["response"]["x"].isNull());

  // A seed never replaces an entry, and names cannot leave the bundle.
  cache_->saveDataHeadersForUrl(fnd::Bytes{7}, fnd::Value(), "http://cdn.host/img/logo.png");
  cache_->moveItemsFromLocalForUrlResource("http://cdn.host/img/logo.png", true);
  EXPECT_EQ(fnd::Bytes{7}, cache_->dataWithUrl("http://cdn.host/img/logo.png").value());
  testsupport::TempDir outside;
  fnd::FileManager::writeFile(outside.file("secret.txt"), std::string("s"), true);
  // Once %2e%2e is decoded this path climbs two levels and then names a file that really exists,
  // so the miss is not just a file that could not be found.
  const std::string escape = "http://h/%2e%2e/%2e%2e" + outside.path() + "/secret.txt";
  cache_->moveItemsFromLocalForUrlResource(escape, true);
  EXPECT_FALSE(cache_->cacheDidExistWithUrlResource(escape, true));
  // The same attempt with the dots written plainly, so both spellings are covered.
  cache_->moveItemsFromLocalForUrlResource("http://h/../secret.txt", true);
  EXPECT_FALSE(cache_->cacheDidExistWithUrlResource("http://h/../secret.txt", true));
}

TEST_F(DownloadCacheTest, ClearingMovesToTheNextFolderAndDeletesTheOld) {
  cache_->saveDataHeadersForUrl(fnd::Bytes{1}, fnd::Value(), "http://h/a");
  const std::string old = cache_->storagePath();
  // Starts from the last index so that the step to the next one wraps: 99 plus 1 is 100, and its
  // remainder by 100 is 0.
  cache_->setStorageIndex(99);
  cache_->reset();
  const std::string ninetyNine = cache_->storagePath();
  cache_->clearAllCache();
  EXPECT_EQ(0, cache_->storageIndex());
  EXPECT_EQ(fnd::AppHome::cachesPath() + "/QVCache0", cache_->storagePath());
  // The old folder may still exist when clearAllCache returns, so the test runs the main loop for
  // up to ten seconds until it has gone. The new folder is in use before that.
  fnd::RunLoop::main().runUntil([&] { return !fnd::FileManager::fileExists(ninetyNine); }, 10);
  EXPECT_FALSE(fnd::FileManager::fileExists(ninetyNine));
  EXPECT_TRUE(cache_->dataWithUrl("http://h/a").has_value());  // folder 0 was never cleared

  cache_->saveInfoHeadersForUrl(fnd::Value::dict({{"a", 1}}), fnd::Value(), "http://h/r");
  // This clears replies and nothing more: the API folder is still there afterwards, the resource
  // entry survives, and the storage path does not move on as it does in a full clear.
  cache_->removeAllNonResourceCache();
  EXPECT_TRUE(cache_->resultForUrl("http://h/r").isNil());
  EXPECT_TRUE(fnd::FileManager::isDirectory(cache_->storagePathAPI()));
  EXPECT_TRUE(cache_->dataWithUrl("http://h/a").has_value());
  EXPECT_EQ(old, cache_->storagePath());
}

}  // namespace
