// The share answers of posts and albums, and the cached photo choice, against
// a response cache holding some of the sizes.
#include <gtest/gtest.h>

#include "Class/RUXI-Common/Items/QVAlbumItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/Controllers/Share/WSQVTemplates.h"
#include "Class/RUXI-network/NQ/NQDownloadCache.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Foundation/URL.h"
#include "tests/Class/Items/ItemsTestSupport.h"

namespace {

using itemstest::json;

// Checks what posts and albums hand to a share sheet: links, names, message templates and the
// picture bytes. The fixture points the shared NQDownloadCache at a folder inside the test's own
// home and writes replies there as files, so a test decides which picture sizes count as
// downloaded. The items then pick among their sizes by what the cache holds, and each cache() call
// between two checks can change the answer. The template test needs no cache; it changes the
// templates held by the shared WSQVUserSettings before asking the items.
class SharingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = env_.home() + "/response-cache";
    NQDownloadCache::sharedCache()->setStoragePath(folder_);
  }
  // The cache outlives the fixture, so its path is moved off the test's folder. This runs before
  // env_ is destroyed.
  void TearDown() override { NQDownloadCache::sharedCache()->setStoragePath(""); }

  // Stores a reply for the URL as the client would have.
  void cache(const std::string& urlText, const std::string& body) {
    // The failing ASSERT lines in this helper leave the helper alone, not the calling test, which
    // goes on to its next check.
    auto url = fnd::URL::parse(urlText);
    ASSERT_TRUE(url);
    // The file name comes from the cache's own key function, so the entry lies where a lookup for
    // the same URL will search.
    std::string base = folder_ + "/" + NQDownloadCache::kPermanentStoreName + "/" + *NQDownloadCache::keyForURL(*url);
    fnd::Dictionary headers;
    headers.set("Content-Type", fnd::Value("image/jpeg"));
    headers.set("X-Response-Status", fnd::Value("200"));
    // One reply is two files with a common base name: the headers with the status, and below the
    // body with an extension taken from the URL.
    ASSERT_TRUE(fnd::writePropertyListFile(base + ".cachedheaders", fnd::Value(headers)));
    ASSERT_TRUE(fnd::FileManager::writeFile(base + "." + NQDownloadCache::fileExtensionForURL(*url), body, true));
  }

  // Constructed before SetUp() runs, which needs its home folder.
  itemstest::ItemsEnvironment env_{2};
  std::string folder_;
};

TEST_F(SharingTest, PostAnswers) {
  auto post = QVRawItem::createWithDict<QVPostItem>(json(R"({"id": "p77", "title": "t", "captionEx": "hi {@_h:1}",
      "at": [{"id": "1", "name": "one"}], "author": {"id": "a1", "name": "Ann"},
      "image": {"urlPattern": "http://img.example.com/{w}.jpg"}, "audio": {"url": "http://a/1.mp3", "length": 3}})"));
  EXPECT_TRUE(post->implementsShareableOperation("shareableMessageTemplateWithPlatfrom"));
  EXPECT_EQ(post->shareableItemId(), "p77");
  EXPECT_EQ(post->shareableMediaType(), 0);
  ASSERT_TRUE(post->shareableUrlString());
  // The two ends are checked and the host between them is left open.
  EXPECT_TRUE(fnd::hasSuffix(*post->shareableUrlString(), "/post/p77"));
  EXPECT_TRUE(fnd::hasPrefix(*post->shareableUrlString(), "http://"));
  ASSERT_TRUE(post->shareableAudioUrlString());
  EXPECT_TRUE(fnd::hasSuffix(*post->shareableAudioUrlString(), "/audio/p77"));
  EXPECT_EQ(post->shareableImageUrlString(), "http://img.example.com/640.jpg");
  EXPECT_EQ(post->shareableAuthorId(), "a1");
  EXPECT_EQ(post->shareableAuthorName(), "Ann");
  EXPECT_EQ(post->shareableTitle(), "t");
  // The mention in captionEx is resolved through the "at" list of the same reply.
  EXPECT_EQ(post->shareableSummary(), "hi @one");
  EXPECT_FALSE(post->shareableObjectIsMute());

  // Nothing cached: no data, and the large photo as the best URL.
  EXPECT_FALSE(post->shareableImageData());
  EXPECT_EQ(post->topQualityImageUrl(), "http://img.example.com/640.jpg");
  // A smaller picture that is already stored beats the larger one that would have to be fetched,
  // so 170 replaces 640. Once 260 is stored as well, it wins over 170.
  cache("http://img.example.com/170.jpg", "I-bytes");  // the 85-point photo
  EXPECT_EQ(post->topQualityImageUrl(), "http://img.example.com/170.jpg");
  cache("http://img.example.com/260.jpg", "M-bytes");
  EXPECT_EQ(post->topQualityImageUrl(), "http://img.example.com/260.jpg");
  // The bytes come out of the cache. The same call gave nothing before a picture was stored, so
  // callers must check for no value.
  auto data = post->shareableImageData();
  ASSERT_TRUE(data);
  EXPECT_EQ(std::string(data->begin(), data->end()), "M-bytes");
  cache("http://img.example.com/140.jpg", "S-bytes");  // small comes first for sharing
  data = post->shareableImageData();
  EXPECT_EQ(std::string(data->begin(), data->end()), "S-bytes");

  // Text made of spaces counts as no URL, and with M gone too the choice falls to the 140 picture,
  // although the 170 one still has a URL.
  post->setImageUrlL(std::string("  "));
  post->setImageUrlM(std::nullopt);
  EXPECT_EQ(post->shareableImageUrlString(), "http://img.example.com/140.jpg");
}

TEST_F(SharingTest, AlbumAnswers) {
  auto album = QVRawItem::createWithDict<QVAlbumItem>(
      json(R"({"id": "al1", "title": "T", "cover": {"urlPattern": "http://img.example.com/c{w}.jpg"}})"));
  ASSERT_TRUE(album->shareableUrlString());
  EXPECT_TRUE(fnd::hasSuffix(*album->shareableUrlString(), "/album/al1"));
  // The album has picture URLs, but none of them is stored, and asking for the data does not wait
  // for a download.
  EXPECT_FALSE(album->shareableImageData());
  cache(*album->imageUrlM(), "medium");
  auto data = album->shareableImageData();
  ASSERT_TRUE(data);
  EXPECT_EQ(std::string(data->begin(), data->end()), "medium");  // even though the large one has a URL
  cache(*album->imageUrlI(), "eighty-five");
  data = album->shareableImageData();
  EXPECT_EQ(std::string(data->begin(), data->end()), "eighty-five");
}

}  // namespace

namespace {

TEST(ShareTexts, PostAndAlbumTemplatesByPlatform) {
  itemstest::ItemsEnvironment env;
  auto templates = WSQVUserSettings::getInstance()->templates();
  ASSERT_TRUE(templates);
  // Each template gets a text of its own, so the answer shows which one was chosen. The "%@" marks
  // come back unfilled; putting values in is left to the caller.
  templates->setShareToQQZoneAudioCaptionTemplate(std::string("Z-audio-caption %@ %@"));
  templates->setShareToQQZoneNoAudioNoCaptionTemplate(std::string("Z-mute %@"));
  templates->setShareToWechatAudioNoCaptionTemplate(std::string("W %@"));
  templates->setShareAlbumToQQZoneCaptionTemplate(std::string("album zone"));
  templates->setShareAlbumToSinaCaptionTemplate(std::string("album weibo"));

  auto post = QVRawItem::createWithDict<QVPostItem>(
      json(R"({"id": "p", "captionEx": "c", "audio": {"url": "http://a", "length": 5}})"));
  // No template was set for platform 2 in this test, so the built-in text answers.
  EXPECT_EQ(post->shareableMessageTemplateWithPlatfrom(2), "淘到一首好歌，来自%@ 的音乐，快来听一下！%@（@Ruxi）>>> ");
  EXPECT_EQ(post->shareableMessageTemplateWithPlatfrom(16), "Z-audio-caption %@ %@");
  // With neither audio nor caption the choice for platform 16 moves to the mute template.
  // Platform, sound and caption together select the text.
  auto mute = QVRawItem::createWithDict<QVPostItem>(json(R"({"id": "q"})"));
  EXPECT_EQ(mute->shareableMessageTemplateWithPlatfrom(16), "Z-mute %@");
  // There is no audio URL here, but a length of 5 is enough for the post to count as having sound.
  auto noCaption = QVRawItem::createWithDict<QVPostItem>(json(R"({"id": "r", "audio": {"length": 5}})"));
  EXPECT_EQ(noCaption->shareableMessageTemplateWithPlatfrom(128), "W %@");
  EXPECT_EQ(noCaption->shareableMessageTemplateWithPlatfrom(256), "");  // SMS without caption has none
  // A platform without a fitting template gives an empty string, not an error.
  EXPECT_EQ(noCaption->shareableMessageTemplateWithPlatfrom(32), "");

  auto album = QVRawItem::createWithDict<QVAlbumItem>(json(R"({"id": "a"})"));
  EXPECT_EQ(album->shareableMessageTemplateWithPlatfrom(16), "album zone");
  EXPECT_EQ(album->shareableMessageTemplateWithPlatfrom(2), "album weibo");
  // An unknown platform code gets the same album text as platform 2.
  EXPECT_EQ(album->shareableMessageTemplateWithPlatfrom(999), "album weibo");
}

}  // namespace
