// Uploads and publishing: the first-family rows, the photo as WebP with its
// time-out, the post's form, the sound filter's extra query, and the publish
// job's second-family uploads and post.
#include <gtest/gtest.h>

#include <fstream>

#include "Class/Controllers/Publish/QVPostSession.h"
#include "Class/Controllers/Publish/QVPublishItems.h"
#include "Class/RUXI-Common/Items/QVAudioItem.h"
#include "Class/RUXI-Common/Images/UIImage+WebPP.h"
#include "Class/RUXI-Common/Items/QVConstantItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioFilterItem.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/RequestModels/Endpoints/JXPublishRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVUploadRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSDownloadCache.h"
#include "Class/RUXI-network/WebServicesCore/WSManager.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Json.h"
#include "Platform/UI/Image.h"
#include "tests/Class/Endpoints/EndpointTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace endpointtest;

namespace {

// Fixture for both model families. First-family loads report to the inherited caller_, while
// loadJX counts second-family reports in the jx fields; these add up over a test, so checks either
// compare with an earlier count or expect the running total.
class Uploads : public EndpointFixture {
 protected:
  void SetUp() override {
    EndpointFixture::SetUp();
    // The manager, cache and user settings are singletons that outlive a test, so they are put
    // back to a known state around each one.
    WSManager::getInstance()->reset();
    WSDownloadCache::getInstance()->reset();
    bandwidth(10000);
  }
  void TearDown() override {
    WSManager::getInstance()->reset();
    WSQVUserSettings::getInstance()->setConstantItem(nullptr);
    EndpointFixture::TearDown();
  }
  // Replaces the whole constant item, so a test that needs another rate calls this again after
  // SetUp. The upload time-out is worked out from this value.
  void bandwidth(float bytesPerSecond) {
    auto constants = std::make_shared<QVConstantItem>();
    constants->setTimeoutBandwidth(bytesPerSecond);
    WSQVUserSettings::getInstance()->setConstantItem(constants);
  }
  std::string file(const std::string& name, size_t bytes) {
    std::string data;
    // 97 is odd, so 256 bytes in a row take every byte value once. The first is 13, a bare CR
    // followed by 110, which is the case where readSent must take the bytes from the raw body.
    for (size_t i = 0; i < bytes; ++i) data.push_back(static_cast<char>((i * 97 + 13) % 256));
    // The temporary stream closes at the end of this statement, so a model can read the file at
    // once. The same bytes are returned for comparison with what was sent.
    std::ofstream(dir_.file(name), std::ios::binary) << data;
    return data;
  }
  // Runs a second-family model until one of its blocks ran.
  bool loadJX(const std::shared_ptr<WSHXBaseRequestModel>& m) {
    // Both blocks raise jxReports_, so true means that the model reported, not that it succeeded.
    // Success shows in jxOK_; jxCode_ keeps the last failure and is not cleared by a later
    // success.
    int before = jxReports_;
    m->setSuccessBlock([this](const fnd::Value&, const fnd::Value&, const WSHXBaseRequestModel::ModelRef&) {
      ++jxReports_;
      ++jxOK_;
    });
    m->setFailBlock([this](const fnd::ErrorRef& e, const fnd::Value&, const WSHXBaseRequestModel::ModelRef&) {
      ++jxReports_;
      // A failure without an error object is recorded as -1, which keeps it apart from the initial
      // 0.
      jxCode_ = e ? e->code() : -1;
    });
    m->load();
    bool done = fnd::RunLoop::main().runUntil([&] { return jxReports_ > before; }, 60);
    fnd::RunLoop::main().drain();
    return done;
  }
  testsupport::TempDir dir_;
  int jxReports_ = 0;
  int jxOK_ = 0;
  int64_t jxCode_ = 0;
};

TEST_F(Uploads, UploadTimeOutIsTheSizeOverTheBandwidthAndAtLeastAMinute) {
  struct Case {
    uint64_t bytes;
    float bandwidth;
    double seconds;
  };
  // Size over bandwidth, with 60 as the floor: 3000000 / 10000 is 300, 100000 / 10000 is 10 and
  // becomes 60, and 1000 / 5 is 200. The fourth case divides as float and then widens, because the
  // exact comparison would fail against a quotient worked out in double.
  for (const auto& c : std::vector<Case>{{3000000, 10000, 300},
                                         {100000, 10000, 60},
                                         {0, 10000, 60},
                                         {6000001, 10000, static_cast<double>(6000001.0f / 10000.0f)},
                                         {1000, 5, 200}}) {
    bandwidth(c.bandwidth);
    EXPECT_EQ(wsqv::uploadTimeout(c.bytes), c.seconds) << c.bytes;
  }
}

TEST_F(Uploads, EveryFirstFamilyUploadModelSendsAndReadsWhatItsRowSays) {
  file("voice.aac", 2000);
  const fnd::Value path(dir_.file("voice.aac"));
  // "audio" is an input but not a form key, because it travels as a file part. In the filter row
  // "resultType" is sent but not required, so leaving it out is not tested for 802.
  std::vector<Row> rows = {
      {.model = "WSQVUploadAudioRequestModel",
       .path = "v1/upload/audio",
       .method = "POST",
       .inputs = {{"audio", path}},
       .required = {"audio"},
       .shows = false,
       .response = "\"a-1\"",
       .check = [](WSQVBaseRequestModel& m) { EXPECT_EQ(as<WSQVUploadAudioRequestModel>(m).responseId(), "a-1"); }},
      {.model = "WSQVAudioFilterRequestModel",
       .path = "v1/audio/filter",
       .method = "POST",
       .inputs = {{"audio", path}, {"audioType", fnd::Value("robot")}, {"resultType", fnd::Value("mp3")}},
       .form = {"audioType", "resultType"},
       .required = {"audio", "audioType"},
       .response = "{\"success\":true,\"audioId\":\"f1\",\"audioUrl\":\"http://a/f1.mp3\",\"audioLength\":12999}",
       .check =
           [](WSQVBaseRequestModel& m) {
             auto& f = as<WSQVAudioFilterRequestModel>(m);
             EXPECT_TRUE(f.filterSucceed());
             EXPECT_EQ(f.resultAudioId(), "f1");
             EXPECT_EQ(f.resultAudioUrl(), "http://a/f1.mp3");
             // The reply's 12999 is read as 12: it is divided by 1000 and the remainder dropped,
             // not rounded up to 13.
             EXPECT_EQ(f.resultAudioLength(), 12);
           }},
  };
  runRows(rows);  // the post, which needs its creation time, has a test of its own
}

TEST_F(Uploads, ThePhotoGoesAsWebPWithTheTimeOutOfItsSize) {
  home_.signIn("u1");
  // At 100 bytes a second a photo of more than 6000 bytes goes past the 60 second floor, so even a
  // small picture can have a time-out that depends on its size.
  bandwidth(100);
  std::vector<uint8_t> rgba;
  // 64 * 48 is 3072 pixels of four bytes each, 12288 in all, with alpha fixed at 255.
  for (int i = 0; i < 64 * 48; ++i) {
    uint8_t v = static_cast<uint8_t>((i * 37) % 251);
    rgba.insert(rgba.end(), {v, static_cast<uint8_t>(255 - v), static_cast<uint8_t>(i % 200), 255});
  }
  auto image = ui::Image::fromRGBA(64, 48, rgba.data());
  ASSERT_TRUE(image);
  // Encoded here apart from the model at quality 100. The byte comparison below holds only while
  // the model uses the same encoder and quality.
  fnd::Bytes expected = UIImageWebPP::dataWebPWithQuality(*image, 100);
  ASSERT_FALSE(expected.empty());

  auto m = std::make_shared<WSQVUploadImageRequestModel>();
  // Before an image is set the model shows its plain time-out; the one that depends on the size is
  // read from the HTTP request after the load.
  EXPECT_EQ(m->timeout(), 15);
  m->setImage(image);
  reply(apitest::envelope("\"img-9\""));
  ASSERT_TRUE(loadAndWait(m));
  ASSERT_EQ(caller_->successes, 1) << caller_->lastCode();
  EXPECT_EQ(m->responseId(), "img-9");
  Sent sent = lastSent();
  ASSERT_TRUE(sent.multipart);
  ASSERT_FALSE(sent.parts.empty());
  // The file is expected as the last part, so plain fields in front of it do not matter.
  const Part& part = sent.parts.back();
  EXPECT_EQ(part.name, "image");
  EXPECT_EQ(part.fileName, "file");
  EXPECT_EQ(part.contentType, "application/octet-stream");
  EXPECT_TRUE(fnd::Bytes(part.body.begin(), part.body.end()) == expected);
  // A WebP file is a RIFF container: bytes 0 to 3 are "RIFF", 4 to 7 hold a size and 8 to 11 are
  // "WEBP".
  EXPECT_EQ(part.body.substr(0, 4), "RIFF");
  EXPECT_EQ(part.body.substr(8, 4), "WEBP");
  EXPECT_EQ(m->httpRequest()->timeOutSeconds(), std::max(60.0, static_cast<double>(expected.size() / 100.0f)));
  EXPECT_TRUE(m->imageData() && *m->imageData() == expected);

  // No image, or one that WebP cannot carry (wider than 16383 pixels): 802, nothing sent.
  size_t before = requests().size();
  auto none = std::make_shared<WSQVUploadImageRequestModel>();
  ASSERT_TRUE(loadAndWait(none));
  EXPECT_EQ(caller_->lastCode(), 802);
  auto wide = std::make_shared<WSQVUploadImageRequestModel>();
  // 16384 is one pixel over the limit, and a height of 1 keeps the bitmap small.
  wide->setImage(ui::Image::fromPixels(16384, 1, std::vector<uint32_t>(16384, 0xff336699u)));
  ASSERT_TRUE(loadAndWait(wide));
  EXPECT_EQ(caller_->lastCode(), 802);
  // The data is present but empty: encoding was tried and gave nothing, and the model treats that
  // like a missing input.
  EXPECT_TRUE(wide->imageData() && wide->imageData()->empty());
  EXPECT_EQ(requests().size(), before);
}

// One case sets the required fields and one switch, the other adds place, tags and mentions. The
// key lists are compared in order, so moving a field in the model's form breaks this test.
TEST_F(Uploads, TheFirstFamilyPostSendsItsFormInOrder) {
  home_.signIn("u1");
  struct Case {
    const char* name;
    bool located;
    std::vector<std::string> tags;
    bool mentions;
    std::vector<std::string> keys;
  };
  // The poi coordinates are in both lists, while "latitude" and "longitude" appear only with a
  // place. "tag" is listed twice because each tag is sent as a field of its own.
  const std::vector<Case> cases = {
      {"no place",
       false,
       {},
       false,
       {"image", "audio", "syncSina", "syncQQWeibo", "syncQZone", "createTime", "poiLatitude", "poiLongitude"}},
      {"everything",
       true,
       {"雨", "晴"},
       true,
       {"image", "audio", "syncSina", "syncQQWeibo", "syncQZone", "latitude", "longitude", "createTime", "at", "tag",
        "tag", "attachMessage", "poiId", "poiName", "poiLatitude", "poiLongitude"}},
  };
  reply(apitest::envelope("{\"id\":\"p\"}"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = std::make_shared<WSQVUploadPostRequestModel>();
    m->setImageId("i1");
    m->setAudioId("a1");
    // Sent in whole milliseconds: 1700000000.1234 * 1000 is 1700000000123.4, which goes out as
    // 1700000000123.
    m->setCreateTime(1700000000.1234);
    m->setSyncQQWeibo(true);
    if (c.located) {
      // The longitude is left unset on purpose of the check below: one coordinate is enough for
      // geoInfo to be true, and the other is then sent as 0.
      m->setLatitude(31.25);
      m->setAttachMessage("hi");
      m->setPoiId("poi1");
      m->setPoiName("湖边");
      m->setPoiLatitude(31.5);
      m->setPoiLongitude(121.75);
    }
    if (!c.tags.empty()) m->setTags(c.tags);
    if (c.mentions) m->setMemtions(fnd::Value::array({fnd::Value::dict({{"id", fnd::Value("u2")}})}));
    EXPECT_EQ(m->geoInfo(), c.located);
    ASSERT_TRUE(loadAndWait(m));
    // failures is not cleared between cases, so this also fails if an earlier case failed. The
    // load that is meant to fail therefore comes after the loop.
    ASSERT_TRUE(caller_->failures.empty()) << caller_->lastCode();
    Sent sent = lastSent();
    EXPECT_EQ(ownKeys(sent.form), c.keys);
    EXPECT_EQ(valueOf(sent.form, "createTime"), "1700000000123");
    EXPECT_EQ(valueOf(sent.form, "syncSina"), "false");
    EXPECT_EQ(valueOf(sent.form, "syncQQWeibo"), "true");
    if (c.located) {
      EXPECT_EQ(valueOf(sent.form, "latitude"), "31.25");
      EXPECT_EQ(valueOf(sent.form, "longitude"), "0");
      EXPECT_EQ(valueOf(sent.form, "poiLongitude"), "121.75");
      std::vector<std::string> tags;
      for (const auto& [k, v] : sent.form) {
        if (k == "tag") tags.push_back(v);
      }
      EXPECT_EQ(tags, c.tags);
      // Comparing parsed values keeps the check independent of how the JSON text is spaced.
      EXPECT_EQ(fnd::parseJson(valueOf(sent.form, "at")),
                fnd::Value::array({fnd::Value::dict({{"id", fnd::Value("u2")}})}));
    } else {
      EXPECT_EQ(valueOf(sent.form, "poiLatitude"), "0");
    }
  }
  // Image and audio ids are set, so the missing creation time is what gives 802.
  auto noTime = std::make_shared<WSQVUploadPostRequestModel>();
  noTime->setImageId("i");
  noTime->setAudioId("a");
  ASSERT_TRUE(loadAndWait(noTime));
  EXPECT_EQ(caller_->lastCode(), 802);
}

TEST_F(Uploads, TheSoundFilterAppendsItsExtraQueryAndFillsTheFilterItem) {
  home_.signIn("u1");
  std::string audio = file("rec.caf", 3000);
  struct Case {
    std::optional<std::string> extra;
    std::string target;
  };
  // The extra text is added after "?" as it stands. Text of white space alone counts as none, so
  // neither it nor an unset value leaves a trailing "?".
  const std::vector<Case> cases = {{"pitch=3&speed=1.2", "/api/v1/audio/filter?pitch=3&speed=1.2"},
                                   {" \n\t", "/api/v1/audio/filter"},
                                   {std::nullopt, "/api/v1/audio/filter"}};
  // "success" is the number 1 here and true in the table row above; both must read as success.
  reply(apitest::envelope("{\"success\":1,\"audioId\":\"r1\",\"audioUrl\":\"http://a/r1\",\"audioLength\":61500}"));
  for (const auto& c : cases) {
    auto m = std::make_shared<WSQVAudioFilterRequestModel>();
    m->setLocalAudioPath(dir_.file("rec.caf"));
    m->setAudioType("robot");
    m->setExtraParam(c.extra);
    auto item = std::make_shared<QVAudioFilterItem>();
    // The model fills this item when the reply arrives, so the test keeps its own pointer to read
    // the results after the load.
    m->setFilterItem(item);
    ASSERT_TRUE(loadAndWait(m));
    ASSERT_TRUE(caller_->failures.empty()) << caller_->lastCode();
    // The raw target is compared, query included, which also shows that nothing but the extra text
    // goes into the query of this upload.
    EXPECT_EQ(requests().back().target, c.target);
    Sent sent = lastSent();
    ASSERT_TRUE(sent.multipart);
    EXPECT_EQ(sent.parts.back().name, "audio");
    EXPECT_EQ(sent.parts.back().fileName, "rec.caf");
    // The recorded file must arrive byte for byte. EXPECT_TRUE on the comparison keeps 3000 binary
    // bytes out of a failure message.
    EXPECT_TRUE(sent.parts.back().body == audio);
    EXPECT_EQ(valueOf(sent.form, "audioType"), "robot");
    // No result type was set, so the key must be missing altogether and not sent with an empty
    // value.
    EXPECT_EQ(countOf(sent.form, "resultType"), 0u);
    EXPECT_EQ(item->remoteFilteredAudioId(), "r1");
    EXPECT_EQ(item->remoteFilteredAudioUrl(), "http://a/r1");
    // 61500 becomes 61, again dropping the remainder after dividing by 1000.
    EXPECT_EQ(item->remoteFilteredAudioLength(), 61);
    EXPECT_TRUE(item->remoteFilteredResultSucceed());
  }
}

TEST_F(Uploads, ThePublishJobsUploadsAreMultipartAndNeedAFileAndAnId) {
  std::string photo = file("photo.jpg", 4000);
  std::string sound = file("sound.m4a", 6000);
  file("empty.m4a", 0);
  struct Case {
    const char* name;
    std::function<std::shared_ptr<JXPublishUploadRequestModel>()> make;
    std::string path;
    std::string reply;
    // For these models 804 means that the file cannot be used and nothing is sent, while 808 means
    // that the upload went out but the reply held no id.
    int64_t code;  // 0: success
    // An empty target marks a case that must send nothing; the remaining three fields are then not
    // looked at.
    std::string target, part, contentType, body;
  };
  auto image = [] {
    return std::static_pointer_cast<JXPublishUploadRequestModel>(std::make_shared<JXPublishUploadImageRequestModel>());
  };
  // Returns a maker instead of a model, so each case builds its own when it runs and the table can
  // still choose the quality.
  auto audio = [](bool hq) {
    return [hq] {
      return std::static_pointer_cast<JXPublishUploadRequestModel>(
          JXPublishUploadAudioRequestModel::initWithHqAudio(hq));
    };
  };
  // An id must be a JSON string, so the number 7 and a dictionary both fail after a complete
  // upload. A missing file, an empty one and a folder fail before any request.
  const std::vector<Case> cases = {
      {"photo", image, dir_.file("photo.jpg"), "\"img-1\"", 0, "/api/v1/upload/image", "image", "image/jpeg", photo},
      {"sound", audio(false), dir_.file("sound.m4a"), "\"aud-1\"", 0, "/api/v1/upload/audio", "audio", "audio/mp4",
       sound},
      {"high-quality sound", audio(true), dir_.file("sound.m4a"), "\"aud-2\"", 0, "/api/v1/upload/haudio", "audio",
       "audio/mp4", sound},
      {"a number is no id", image, dir_.file("photo.jpg"), "7", 808, "/api/v1/upload/image", "image", "image/jpeg",
       photo},
      {"a dictionary is no id", audio(false), dir_.file("sound.m4a"), "{\"id\":\"x\"}", 808, "/api/v1/upload/audio",
       "audio", "audio/mp4", sound},
      {"missing photo", image, dir_.file("nope.jpg"), "\"x\"", 804, "", "", "", ""},
      {"missing sound", audio(true), dir_.file("nope.m4a"), "\"x\"", 804, "", "", "", ""},
      {"empty sound", audio(false), dir_.file("empty.m4a"), "\"x\"", 804, "", "", "", ""},
      {"a folder", image, dir_.path(), "\"x\"", 804, "", "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = c.make();
    EXPECT_TRUE(m->agent());
    m->setFilePath(c.path);
    reply(apitest::envelope(c.reply));
    size_t before = requests().size();
    int okBefore = jxOK_;
    ASSERT_TRUE(loadJX(m));
    if (c.code) {
      EXPECT_EQ(jxCode_, c.code);
    } else {
      // jxCode_ may still hold the code of an earlier case, so success is judged by the count of
      // successes.
      EXPECT_EQ(jxOK_, okBefore + 1) << jxCode_;
    }
    if (c.target.empty()) {
      EXPECT_EQ(requests().size(), before) << "nothing sent";
      continue;
    }
    ASSERT_EQ(requests().size(), before + 1);
    // The target is cut at "?", so parameters in the query do not affect the path check.
    EXPECT_EQ(requests().back().target.substr(0, requests().back().target.find('?')), c.target);
    Sent sent = lastSent();
    ASSERT_TRUE(sent.multipart);
    ASSERT_EQ(sent.parts.size(), 1u) << "no other field";
    EXPECT_EQ(sent.parts[0].name, c.part);
    // The file name sent is the last piece of the path: everything after the final "/".
    EXPECT_EQ(sent.parts[0].fileName, c.path.substr(c.path.rfind('/') + 1));
    EXPECT_EQ(sent.parts[0].contentType, c.contentType);
    EXPECT_TRUE(sent.parts[0].body == c.body);
    if (!c.code) {
      // The cases make just these two kinds of model, so when the first cast gives null the second
      // one holds.
      auto* img = dynamic_cast<JXPublishUploadImageRequestModel*>(m.get());
      auto* aud = dynamic_cast<JXPublishUploadAudioRequestModel*>(m.get());
      std::string id = fnd::parseJson(c.reply).string();
      EXPECT_EQ(img ? img->imageResponseId() : aud->audioResponseId(), id);
    }
  }
  // The quality picks the endpoint, and switching it on an existing model changes the path at once
  // in both directions.
  auto switching = JXPublishUploadAudioRequestModel::initWithHqAudio(true);
  EXPECT_EQ(switching->modelName(), "v1/upload/haudio");
  switching->setHqAudio(false);
  EXPECT_EQ(switching->modelName(), "v1/upload/audio");
  switching->setHqAudio(true);
  EXPECT_EQ(switching->modelName(), "v1/upload/haudio");
}

// Unlike the first-family post, which sends a form, this one carries its parameters in the query.
// The body is compared as a whole, so any further field in it fails the test.
TEST_F(Uploads, ThePublishPostSendsEveryPostParameterInTheQueryAndOnlyTheCountInTheBody) {
  home_.signIn("u1");
  auto session = std::make_shared<QVPostSession>();
  session->setCreateTime(1700000000.5);
  // The space here and the "&" in the audio id must be escaped by the client. A bare "&" would cut
  // the query in two, and "audio" would read back as "aud".
  session->setImageResponseId(std::string("img 1"));
  session->setAudioResponseId(std::string("aud&1"));
  session->setLocationCoordinate({31.25, 121.5});
  session->setSyncToSina(true);
  session->setTags({"夜", "day"});
  session->setCaption(std::string("a caption"));
  // Both captions are set and differ, so the check below shows that the extended one is sent as
  // "caption".
  session->setCaptionEx(std::string("a caption @u2"));
  session->setMentions(fnd::Value::array({fnd::Value("u2")}));
  session->setTitle(std::string("t"));
  auto m = std::make_shared<JXPublishPostRequestModel>();
  m->setPostSession(session);
  EXPECT_FALSE(m->diaplayErrorInfo());
  EXPECT_FALSE(m->shouldLoadResultSaveLocal());
  reply(apitest::envelope("{\"id\":\"np1\",\"caption\":\"a caption\"}"));
  ASSERT_TRUE(loadJX(m));
  ASSERT_EQ(jxOK_, 1) << jxCode_;
  ASSERT_TRUE(m->postItem());
  EXPECT_EQ(m->postItem()->qvId(), "np1");
  Sent sent = lastSent();
  EXPECT_EQ(sent.method, "POST");
  EXPECT_EQ(sent.path, "/api/v1/post");
  EXPECT_EQ(sent.form, (Pairs{{"count", "20"}}));
  // 1700000000.5 seconds go out as 1700000000500 milliseconds.
  EXPECT_EQ(valueOf(sent.query, "createTime"), "1700000000500");
  EXPECT_EQ(valueOf(sent.query, "image"), "img 1");
  EXPECT_EQ(valueOf(sent.query, "audio"), "aud&1");
  EXPECT_EQ(valueOf(sent.query, "latitude"), "31.25");
  // Switches are written as 1 and 0 here, where the first-family post writes true and false. One
  // that was never set is still sent, as 0.
  EXPECT_EQ(valueOf(sent.query, "syncSina"), "1");
  EXPECT_EQ(valueOf(sent.query, "syncWechat"), "0");
  EXPECT_EQ(valueOf(sent.query, "caption"), "a caption @u2");
  EXPECT_EQ(valueOf(sent.query, "title"), "t");
  EXPECT_EQ(fnd::parseJson(valueOf(sent.query, "at")), fnd::Value::array({fnd::Value("u2")}));
  std::vector<std::string> tags;
  for (const auto& [k, v] : sent.query) {
    if (k == "tag") tags.push_back(v);
  }
  EXPECT_EQ(tags, (std::vector<std::string>{"夜", "day"}));
  // Optional texts that were not set are left out, not sent empty.
  EXPECT_EQ(countOf(sent.query, "xiamiSongId"), 0u);
  EXPECT_EQ(countOf(sent.query, "attachMessage"), 0u);
  EXPECT_EQ(valueOf(sent.query, "p"), "tok-secret-7f3a9c");
}

TEST_F(Uploads, EveryMusicAndTemplateModelSendsAndReadsWhatItsRowSays) {
  // Query keys are expected in alphabetical order, whatever the order of the inputs. The watermark
  // row has an empty path, so its request goes to "/api/" itself.
  std::vector<Row> rows = {
      {.model = "WSQVMusicSelectedRequestModel",
       .path = "v2/post/music/selected",
       .response =
           "{\"musics\":{\"list\":[{\"id\":\"m1\",\"name\":\"歌\",\"artist\":\"A\",\"audio\":{\"url\":\"http://a/"
           "m1.mp3\",\"length\":181},"
           "\"atUsers\":[{\"id\":\"u7\"},3],\"tags\":[\"t\"]}],\"hasMore\":true,\"nextCursorId\":\"m2\"}}",
       .check =
           [](WSQVBaseRequestModel& m) {
             const auto& music = as<WSQVMusicSelectedRequestModel>(m).musicItemArray();
             ASSERT_EQ(music.size(), 1u);
             EXPECT_EQ(music[0]->songName(), "歌");
             EXPECT_EQ(music[0]->artist(), "A");
             ASSERT_TRUE(music[0]->audioItem());
             // "atUsers" holds one dictionary and the number 3; the entry that is not a dictionary
             // is skipped, so one person remains.
             EXPECT_EQ(music[0]->atPersonItems().size(), 1u);
             EXPECT_EQ(m.nextCursorId(), "m2");
           }},
      {.model = "WSQVWatermarkTemplateRequestModel",
       .path = "",
       .inputs = {{"width", fnd::Value(640)}, {"height", fnd::Value(480)}},
       .query = {"height", "width"},
       .response = "{\"any\":1}",
       .check =
           [](WSQVBaseRequestModel& m) {
             EXPECT_EQ(as<WSQVWatermarkTemplateRequestModel>(m).templateDict()["any"], fnd::Value(1));
           }},
      {.model = "WSQVActivityWatermarkAdRequestModel",
       .path = "v2/act/watermarkad",
       .inputs = {{"width", fnd::Value(640)},
                  {"height", fnd::Value(480)},
                  {"locationAvailable", fnd::Value(true)},
                  {"latitude", fnd::Value(31.5)},
                  {"longitude", fnd::Value(121.25)}},
       .query = {"height", "latitude", "longitude", "width"},
       .response = "{\"watermarks\":{\"list\":[{\"btnText\":\"b\",\"tpls\":[{\"id\":\"w1\",\"html\":\"<p/>\"}]}]},"
                   "\"soundFilters\":{\"list\":[{\"name\":\"echo\"}]},\"distance\":500,\"ttl\":30}",
       .check =
           [](WSQVBaseRequestModel& m) {
             // "locationAvailable" is an input that lets the coordinates be sent but is not a
             // query key itself.
             auto& a = as<WSQVActivityWatermarkAdRequestModel>(m);
             ASSERT_EQ(a.watermarkItems().size(), 1u);
             EXPECT_EQ(a.watermarkItems()[0]->btnText(), "b");
             ASSERT_EQ(a.watermarkItems()[0]->templates().size(), 1u);
             EXPECT_EQ(a.watermarkItems()[0]->templates()[0]->html(), "<p/>");
             EXPECT_EQ(a.soundFilterItems().size(), 1u);
             // "distance" and "ttl" are not read from the model: loading stores them in the shared
             // user settings.
             EXPECT_EQ(WSQVUserSettings::getInstance()->activityTemplateCheckDistance(), 500u);
             EXPECT_EQ(WSQVUserSettings::getInstance()->activityTemplateCheckFrequency(), 30u);
           }},
      {.model = "WSQVWeatherTemplateRequestModel",
       .path = "v2/weather",
       .inputs = {{"width", fnd::Value(1)}, {"height", fnd::Value(2)}},
       .query = {"height", "width"},
       .shows = false,
       .response = "{\"city\":\"杭州\",\"tpls\":{\"list\":[{\"id\":\"a\"},{\"id\":\"b\"},{\"id\":\"c\"}]},\"distance\":"
                   "9,\"ttl\":"
                   "8}",
       .check =
           [](WSQVBaseRequestModel& m) {
             auto& w = as<WSQVWeatherTemplateRequestModel>(m);
             EXPECT_EQ(w.weatherTemplateCityName(), "杭州");
             ASSERT_EQ(w.weatherTemplateItems().size(), 3u);
             // Template indexes start at 1, so the item at position 0 has index 1. The reply's
             // city is also handed to each template as its default place.
             for (int64_t i = 0; i < 3; ++i) {
               EXPECT_EQ(w.weatherTemplateItems()[i]->templateIndex(), i + 1);
               EXPECT_EQ(w.weatherTemplateItems()[i]->defaultPOIString(), "杭州");
             }
             EXPECT_EQ(WSQVUserSettings::getInstance()->weatherTemplateCheckDistance(), 9u);
             EXPECT_EQ(WSQVUserSettings::getInstance()->weatherTemplateCheckFrequency(), 8u);
           }},
  };
  runRows(rows);
}

TEST_F(Uploads, TemplateRepliesOfTheWrongShapeFailWith805) {
  home_.signIn("u1");
  struct Case {
    std::shared_ptr<WSQVBaseRequestModel> model;
    const char* response;
  };
  // Each reply is valid JSON inside a good envelope, but a list stands where a dictionary is
  // needed, or the activity reply has nothing but an empty watermark list.
  const std::vector<Case> cases = {
      {std::make_shared<WSQVWatermarkTemplateRequestModel>(), "[]"},
      {std::make_shared<WSQVActivityWatermarkAdRequestModel>(), "{\"watermarks\":{\"list\":[]}}"},
      {std::make_shared<WSQVWeatherTemplateRequestModel>(), "{\"city\":\"x\",\"tpls\":[]}"},
  };
  for (const auto& c : cases) {
    reply(apitest::envelope(c.response));
    ASSERT_TRUE(loadAndWait(c.model));
    EXPECT_EQ(caller_->lastCode(), 805) << c.model->className();
  }
  // A place is sent only when it is known; the size always, as whole numbers.
  auto m = std::make_shared<WSQVWeatherTemplateRequestModel>();
  m->setWidth(750);
  // The latitude is set without marking the location as available, so it must not reach the query.
  // The height is never set and still goes out as 0.
  m->setLatitude(3);
  reply(apitest::envelope("{\"tpls\":{\"list\":[]}}"));
  ASSERT_TRUE(loadAndWait(m));
  Sent sent = lastSent();
  EXPECT_EQ(ownKeys(sent.query), (std::vector<std::string>{"height", "width"}));
  EXPECT_EQ(valueOf(sent.query, "width"), "750");
  EXPECT_EQ(valueOf(sent.query, "height"), "0");
}

TEST_F(Uploads, TheSecondFamilyMusicListPagesTwentyByCursor) {
  auto m = std::make_shared<JXMusicSelectedRequestModel>();
  EXPECT_FALSE(m->diaplayErrorInfo());
  reply(
      apitest::envelope("{\"musics\":{\"list\":[{\"id\":\"m1\",\"name\":\"a\"},{\"id\":\"m2\",\"name\":\"b\"}],"
                        "\"hasMore\":true,\"nextCursorId\":\"c2\"}}"));
  ASSERT_TRUE(loadJX(m));
  ASSERT_EQ(jxOK_, 1) << jxCode_;
  ASSERT_TRUE(m->musicItems());
  ASSERT_EQ(m->musicItems()->size(), 2u);
  EXPECT_EQ((*m->musicItems())[1]->songName(), "b");
  EXPECT_TRUE(m->hasNext());
  Sent first = lastSent();
  EXPECT_EQ(first.method, "GET");
  EXPECT_EQ(first.path, "/api/v2/post/music/selected");
  EXPECT_EQ(valueOf(first.query, "count"), "20");
  // The first page must not name a cursor, since none has been received yet.
  EXPECT_EQ(countOf(first.query, "cursor"), 0u);

  reply(apitest::envelope("{\"musics\":{\"list\":[],\"hasMore\":false}}"));
  int reportsBefore = jxReports_;
  // Calls the model directly because loadJX would start again at page one. The blocks that loadJX
  // installed are still in place and count this report.
  m->loadWithLoadingMore(true);
  ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return jxReports_ > reportsBefore; }, 60));
  EXPECT_EQ(jxOK_, 2) << jxCode_;
  // The cursor is the "nextCursorId" of the previous reply, sent back unchanged.
  EXPECT_EQ(valueOf(lastSent().query, "cursor"), "c2");
  EXPECT_EQ(m->musicItems()->size(), 2u) << "an empty page leaves the last one";

  // A list in place of the "musics" dictionary is an error, unlike the empty page before it, which
  // counted as a success.
  reply(apitest::envelope("{\"musics\":[]}"));
  ASSERT_TRUE(loadJX(m));
  EXPECT_EQ(jxCode_, 808);
}

}  // namespace
