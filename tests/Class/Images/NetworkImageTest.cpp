// The network image views against a loopback server on the virtual clock: the
// cache path, downloads with their statistics and fade, which replies count as
// whole, stale replies and stale cache reads, the blurring view and the table
// row loader.
#include <gtest/gtest.h>

#include <latch>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "Class/RUXI-Common/Images/QVBlurImageView.h"
#include "Class/RUXI-Common/Images/QVImageMemoryCache.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Images/WSTableImageLoader.h"
#include "Class/RUXI-Common/Images/UIImage+WebPP.h"
#include "Class/RUXI-network/NQ/NQDownloadCache+VyTools.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/Animation.h"
#include "Platform/UI/Screen.h"
#include "QVCore/VyCore/Core/Theme/UIColor+Theme.h"
#include "tests/Class/WebServicesCore/ApiTestSupport.h"
#include "tests/support/HttpTestServer.h"

namespace {

using testsupport::ScriptedServer;

ui::ImageRef picture(int w, int h, uint32_t seed) {
  std::vector<uint32_t> px(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < px.size(); ++i)
    px[i] = 0xFF000000u | static_cast<uint32_t>((i * 2654435761u + seed) & 0xFFFFFF);
  return ui::Image::fromPixels(w, h, px);
}

std::string bytesText(const fnd::Bytes& b) { return std::string(b.begin(), b.end()); }

class RecordingViewDelegate : public QVTImageViewDelegate {
 public:
  int loaded = 0;
  int reused = 0;
  void imageDidLoadedInView(QVTImageView&) override { ++loaded; }
  void imageDidReuseInView(QVTImageView&) override { ++reused; }
};

class NetworkImageTest : public ::testing::Test {
 protected:
  using Responder = std::function<void(ScriptedServer::Connection&)>;

  void SetUp() override {
    Ru_Reachability_rx::resetForTesting();
    net::Reachability::forceStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
    cache_ = NQDownloadCache::sharedCache();
    cache_->setStoragePath(fnd::AppHome::cachesPath() + "/NQHTTPRequestCache");
    cache_->setShouldRespectCacheControlHeaders(false);
    NQHTTPRequest::setDefaultCache(cache_);
    stats_ = std::make_shared<apitest::RecordingStrategy>();
    FWStat::getInstance()->setStrategy(stats_);
    ui::AnimationLog::clear();
    png_ = picture(24, 16, 1)->pngData();
    serve("/a.png", [this](auto& c) { c.respond(200, bytesText(png_), {{"Content-Type", "image/png"}}); });
  }
  void TearDown() override {
    server_.release();
    EXPECT_EQ(stats_->offMainThread.load(), 0);
    NQHTTPRequest::setDefaultCache(nullptr);
    net::Reachability::forceStatusForTesting(std::nullopt);
    Ru_Reachability_rx::resetForTesting();
    FWStat::getInstance()->setStrategy(nullptr);
  }

  void serve(const std::string& path, Responder r) {
    std::lock_guard<std::mutex> hold(mutex_);
    routes_[path] = std::move(r);
  }
  std::string url(const std::string& path) const { return server_.url(path); }
  bool cached(const std::string& path) const {
    return NQDownloadCacheVyTools::cachedFileDidExistWithURLString(url(path));
  }
  size_t records(int type) const { return stats_->ofType(type).size(); }
  void settle(double seconds = 2) { fnd::RunLoop::main().runFor(seconds); }
  bool runUntil(const std::function<bool()>& pred) { return fnd::RunLoop::main().runUntil(pred, 60); }

  std::shared_ptr<QVTImageView> makeView(const std::shared_ptr<QVTImageViewDelegate>& delegate = nullptr) {
    auto view = std::make_shared<QVTImageView>(ui::Rect{0, 0, 100, 100});
    view->setDelegate(delegate);
    return view;
  }
  // Loads the URL in a fresh view and waits until it is shown.
  void download(const std::string& path) {
    auto view = makeView();
    view->loadImageWithImageUrl(url(path));
    ASSERT_TRUE(runUntil([&] { return view->imageDidLoad(); })) << path;
    settle();
  }

  testsupport::TempAppHome home_;
  testsupport::VirtualTime time_;
  std::mutex mutex_;
  std::map<std::string, Responder> routes_;
  ScriptedServer server_{[this](ScriptedServer::Connection& c, const ScriptedServer::Request& request) {
    Responder r;
    {
      std::lock_guard<std::mutex> hold(mutex_);
      auto found = routes_.find(request.target);
      if (found != routes_.end()) r = found->second;
    }
    if (r)
      r(c);
    else
      c.respond(404, "none");
  }};
  std::shared_ptr<NQDownloadCache> cache_;
  std::shared_ptr<apitest::RecordingStrategy> stats_;
  fnd::Bytes png_;
};

TEST_F(NetworkImageTest, ADownloadRecordsUsageFadesInAndIsThenReusedFromTheCache) {
  auto delegate = std::make_shared<RecordingViewDelegate>();
  auto view = makeView(delegate);
  view->loadImageWithImageUrl(url("/a.png"));
  EXPECT_EQ(view->backgroundColor()->argb32(), UIColorTheme::imagePlaceholderColor()->argb32());
  ASSERT_TRUE(runUntil([&] { return delegate->loaded == 1; }));
  ASSERT_TRUE(view->image());
  EXPECT_EQ(view->image()->pixels(), picture(24, 16, 1)->pixels());
  EXPECT_EQ(view->displayedImageUrl(), url("/a.png"));
  EXPECT_EQ(view->backgroundColor()->argb32(), UIColorTheme::imageDidLoadColor()->argb32());
  EXPECT_EQ(view->alpha(), 1.0);
  // Two fades of 0.1 s: out, then in.
  ASSERT_EQ(ui::AnimationLog::records().size(), 2u);
  for (const auto& r : ui::AnimationLog::records()) EXPECT_DOUBLE_EQ(r.duration, 0.1);
  ASSERT_EQ(records(13), 1u);
  auto usage = stats_->ofType(13)[0];
  EXPECT_EQ(usage["type"].string(), "imagewifi");
  EXPECT_NEAR(usage["size"].doubleValue(), png_.size() / 1024.0, 1e-6);
  ASSERT_EQ(records(10), 1u);
  auto load = stats_->ofType(10)[0];
  EXPECT_EQ(load["mediaType"].string(), "image");
  EXPECT_EQ(load["network"].string(), "wifi");
  EXPECT_FALSE(load["failed"].boolValue());
  EXPECT_EQ(delegate->reused, 0);

  // Loading it again, in this view or another, is a cache hit: shown at once,
  // no download, no statistics, no fade.
  ui::AnimationLog::clear();
  auto other = makeView(delegate);
  for (auto& v : {view, other}) {
    v->loadImageWithImageUrl(url("/a.png"));
    ASSERT_TRUE(runUntil([&] { return v->imageDidLoad() && v->image(); }));
  }
  settle();
  EXPECT_EQ(delegate->reused, 2);
  EXPECT_EQ(server_.requestsReceived(), 1);
  EXPECT_EQ(records(13), 1u);
  EXPECT_TRUE(ui::AnimationLog::records().empty());
  EXPECT_EQ(other->image()->pixels(), view->image()->pixels());
}

// A view asked again for the URL it shows (a carousel's pages on every turn)
// keeps the image it decoded: no cache read, no decode, no download, and its
// delegate still hears of the reuse, on a later turn, once per ask.
TEST_F(NetworkImageTest, AViewAskedForTheUrlItShowsKeepsItsImageAndStillTellsOfTheReuse) {
  auto delegate = std::make_shared<RecordingViewDelegate>();
  auto view = makeView(delegate);
  view->loadImageWithImageUrl(url("/a.png"));
  ASSERT_TRUE(runUntil([&] { return delegate->loaded == 1; }));
  settle();
  const ui::ImageRef decoded = view->image();
  for (int turn = 0; turn < 3; ++turn) {
    if (turn == 2)
      view->loadLocalImageWithImageUrl(url("/a.png"));
    else
      view->loadImageWithImageUrl(url("/a.png"));
    EXPECT_EQ(delegate->reused, turn) << "told on a later turn";
    ASSERT_TRUE(runUntil([&] { return delegate->reused == turn + 1; }));
    EXPECT_EQ(view->image().get(), decoded.get()) << "the same decoded image, not a new decode";
    EXPECT_TRUE(view->imageDidLoad());
    EXPECT_EQ(view->backgroundColor()->argb32(), UIColorTheme::imageDidLoadColor()->argb32());
  }
  settle();
  EXPECT_EQ(server_.requestsReceived(), 1);
  EXPECT_EQ(delegate->reused, 3);
  // Another URL and back: the picture cache's copy of the same body, not a new decode.
  serve("/b.png", [this](auto& c) {
    c.respond(200, bytesText(picture(8, 8, 2)->pngData()), {{"Content-Type", "image/png"}});
  });
  view->loadImageWithImageUrl(url("/b.png"));
  ASSERT_TRUE(runUntil([&] { return view->displayedImageUrl() == url("/b.png"); }));
  const uint64_t decodes = QVImageMemoryCache::shared().decodes();
  view->loadImageWithImageUrl(url("/a.png"));
  ASSERT_TRUE(runUntil([&] { return view->displayedImageUrl() == url("/a.png") && view->image(); }));
  EXPECT_EQ(view->image().get(), decoded.get());
  EXPECT_EQ(QVImageMemoryCache::shared().decodes(), decodes);
}

// Decoded pictures are kept by URL within a bound of pixel bytes, the least
// recently used out first, and emptied on a memory warning; a body the
// response cache replaced (a new download of the URL) is decoded afresh, never
// answered with the picture of the body before it.
TEST_F(NetworkImageTest, PicturesAreKeptWithinTheirBoundAndAReplacedBodyIsNotServedStale) {
  auto& pictures = QVImageMemoryCache::shared();
  const size_t each = QVImageMemoryCache::costOfImage(*picture(24, 16, 0));
  pictures.setByteLimit(3 * each);
  for (uint32_t i = 0; i < 5; ++i) {
    const auto body = bytesText(picture(24, 16, 10 + i)->pngData());
    serve("/p" + std::to_string(i) + ".png", [body](auto& c) {
      c.respond(200, body, {{"Content-Type", "image/png"}});
    });
    download("/p" + std::to_string(i) + ".png");
    EXPECT_LE(pictures.byteCount(), pictures.byteLimit()) << i;
  }
  EXPECT_EQ(pictures.count(), 3u);
  EXPECT_EQ(pictures.byteCount(), 3 * each);
  EXPECT_EQ(pictures.decodes(), 5u);
  // p2..p4 are kept (a look at each is a use: p2 becomes the most recent), p0 went.
  auto shownIn = [&](const std::string& path) {
    auto view = makeView();
    view->loadImageWithImageUrl(url(path));
    EXPECT_TRUE(runUntil([&] { return view->imageDidLoad() && view->image(); })) << path;
    return view->image();
  };
  for (const char* kept : {"/p3.png", "/p4.png", "/p2.png"}) shownIn(kept);
  EXPECT_EQ(pictures.decodes(), 5u) << "kept pictures are not decoded again";
  EXPECT_EQ(shownIn("/p0.png")->pixels(), picture(24, 16, 10)->pixels());
  EXPECT_EQ(pictures.decodes(), 6u);
  shownIn("/p2.png");
  EXPECT_EQ(pictures.decodes(), 6u) << "p2 was used after p3 and stays; p3 went for p0";
  shownIn("/p3.png");
  EXPECT_EQ(pictures.decodes(), 7u);
  EXPECT_EQ(server_.requestsReceived(), 5);

  // The URL's body replaced by a new download: the new picture everywhere.
  pictures.setByteLimit(QVImageMemoryCache::kDefaultByteLimit);
  download("/a.png");
  EXPECT_EQ(shownIn("/a.png")->pixels(), picture(24, 16, 1)->pixels());
  const auto replaced = bytesText(picture(24, 16, 99)->pngData());
  serve("/a.png", [replaced](auto& c) { c.respond(200, replaced, {{"Content-Type", "image/png"}}); });
  auto fetching = makeView();
  fetching->setImageUrl(url("/a.png"));
  fetching->startASIImageTaskWithImageUrl(url("/a.png"));
  ASSERT_TRUE(runUntil([&] { return fetching->imageDidLoad() && fetching->image(); }));
  EXPECT_EQ(fetching->image()->pixels(), picture(24, 16, 99)->pixels());
  EXPECT_EQ(shownIn("/a.png")->pixels(), picture(24, 16, 99)->pixels()) << "not the picture of the body before";
  // A body the response cache dropped is not answered from memory either.
  NQDownloadCacheVyTools::removeCachedDataForURL(*fnd::URL::parse(url("/a.png")));
  auto local = makeView();
  local->loadLocalImageWithImageUrl(url("/a.png"));
  settle();
  EXPECT_FALSE(local->imageDidLoad());
  EXPECT_EQ(local->image(), nullptr);

  // A memory warning empties it.
  EXPECT_GT(pictures.count(), 0u);
  fnd::NotificationCenter::defaultCenter().post(fnd::kApplicationDidReceiveMemoryWarningNotification);
  EXPECT_EQ(pictures.count(), 0u);
  EXPECT_EQ(pictures.byteCount(), 0u);
}

// Asks of one body from many threads at once (a carousel's page and its copy
// load side by side) share one decode and one picture; another body of the
// same URL is decoded on its own.
TEST_F(NetworkImageTest, AsksOfOneBodyAtOnceShareOneDecode) {
  auto& pictures = QVImageMemoryCache::shared();
  const fnd::Bytes body = picture(900, 700, 7)->pngData();
  constexpr int kAsking = 8;
  std::latch start(kAsking);
  std::vector<ui::ImageRef> answers(kAsking);
  std::vector<std::thread> threads;
  for (int i = 0; i < kAsking; ++i)
    threads.emplace_back([&, i] {
      start.arrive_and_wait();
      answers[i] = pictures.pictureForBody("http://pictures/one.png", body);
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(pictures.decodes(), 1u);
  for (int i = 0; i < kAsking; ++i) {
    ASSERT_TRUE(answers[i]) << i;
    EXPECT_EQ(answers[i].get(), answers[0].get()) << i;
  }
  const fnd::Bytes other = picture(900, 700, 8)->pngData();
  EXPECT_EQ(pictures.pictureForBody("http://pictures/one.png", other)->pixels(), picture(900, 700, 8)->pixels());
  EXPECT_EQ(pictures.decodes(), 2u);
}

// Which replies count as whole: shown (and kept in the cache) or not shown and
// purged.
TEST_F(NetworkImageTest, OnlyWholeSuccessfulRepliesAreShownAndTheOthersArePurged) {
  std::string body = bytesText(png_);
  std::string half = body.substr(0, body.size() / 2);
  std::string gz = testsupport::gzipForTest(body);
  struct Case {
    const char* path;
    Responder reply;
    bool shown;
  };
  std::vector<Case> cases = {
      {"/plain",
       [&](auto& c) {
         c.respond(200, body, {{"Content-Type", "image/png"}});
       },
       true},
      {"/chunked",
       [&](auto& c) {
         c.respondChunked(200, {body.substr(0, 50), body.substr(50)}, {{"Content-Type", "image/png"}});
       },
       true},
      {"/gzip",
       [&](auto& c) {
         c.respond(200, gz, {{"Content-Type", "image/png"}, {"Content-Encoding", "gzip"}});
       },
       true},
      // A body that does not match the length the reply names.
      {"/short",
       [&](auto& c) {
         c.respondChunked(200, {half},
                          {{"Content-Type", "image/png"}, {"Content-Length", std::to_string(body.size())}});
       },
       false},
      {"/empty",
       [&](auto& c) {
         c.respond(200, "", {{"Content-Type", "image/png"}});
       },
       false},
      {"/error",
       [&](auto& c) {
         c.respond(500, body, {{"Content-Type", "image/png"}});
       },
       false},
      {"/missing",
       [&](auto& c) {
         c.respond(404, body, {{"Content-Type", "image/png"}});
       },
       false},
  };
  for (auto& c : cases) serve(c.path, c.reply);
  for (auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto view = makeView();
    size_t before = records(10);
    view->loadImageWithImageUrl(url(c.path));
    ASSERT_TRUE(runUntil([&] { return records(10) > before; }));
    settle();
    EXPECT_EQ(view->imageDidLoad(), c.shown);
    EXPECT_EQ(view->image() != nullptr, c.shown);
    EXPECT_EQ(cached(c.path), c.shown);
    if (c.shown) {
      EXPECT_EQ(view->image()->pixels(), picture(24, 16, 1)->pixels());
    }
  }
}

// A reset leaves the running download alone; when it completes, the view wants
// no URL any more: only the data usage is recorded.
TEST_F(NetworkImageTest, AStaleReplyRecordsOnlyDataUsage) {
  serve("/slow.png", [this](auto& c) {
    c.waitForRelease();
    c.respond(200, bytesText(png_), {{"Content-Type", "image/png"}});
  });
  auto delegate = std::make_shared<RecordingViewDelegate>();
  auto view = makeView(delegate);
  view->loadImageWithImageUrl(url("/slow.png"));
  ASSERT_TRUE(server_.runMainLoopUntilRequests(1));
  view->loadImageWithImageUrl(std::nullopt);
  server_.release();
  ASSERT_TRUE(runUntil([&] { return records(13) == 1; }));
  settle();
  EXPECT_EQ(records(10), 0u);
  EXPECT_EQ(view->image(), nullptr);
  EXPECT_EQ(view->displayedImageUrl(), std::nullopt);
  EXPECT_EQ(delegate->loaded, 0);
  // A stale reply is still a good reply: no purge.
  EXPECT_TRUE(cached("/slow.png"));
}

// A cache read for an earlier URL that ends after the view was given another
// URL is dropped, whichever read ends first.
TEST_F(NetworkImageTest, AnEarlierCacheReadNeverPaintsOverANewerLoad) {
  download("/a.png");
  auto b = picture(8, 8, 2)->pngData();
  serve("/b.png", [&](auto& c) { c.respond(200, bytesText(b), {{"Content-Type", "image/png"}}); });
  download("/b.png");
  for (bool needReset : {false, true}) {
    auto delegate = std::make_shared<RecordingViewDelegate>();
    auto view = makeView(delegate);
    view->setNeedReset(needReset);
    // Both loads are issued before the main loop runs any read's result.
    view->loadImageWithImageUrl(url("/a.png"));
    view->loadImageWithImageUrl(url("/b.png"));
    ASSERT_TRUE(runUntil([&] { return delegate->reused >= 1; }));
    settle();
    EXPECT_EQ(delegate->reused, 1);
    EXPECT_EQ(view->displayedImageUrl(), url("/b.png"));
    EXPECT_EQ(view->image()->pixels(), picture(8, 8, 2)->pixels());
  }
}

TEST_F(NetworkImageTest, LocalLoadsResetsAndPlaceholderUrls) {
  // Nothing cached: a local load starts no request and keeps the placeholder.
  auto view = makeView();
  view->setLocalPlaceHolderImageFileName("missing_placeholder_name");
  view->loadLocalImageWithImageUrl(url("/a.png"));
  settle();
  EXPECT_EQ(server_.requestsReceived(), 0);
  EXPECT_FALSE(view->imageDidLoad());
  EXPECT_EQ(view->request(), nullptr);

  // nil resets the view.
  download("/a.png");
  view->loadImageWithImageUrl(url("/a.png"));
  ASSERT_TRUE(runUntil([&] { return view->imageDidLoad(); }));
  view->loadImageWithImageUrl(std::nullopt);
  EXPECT_EQ(view->image(), nullptr);
  EXPECT_FALSE(view->imageDidLoad());
  EXPECT_EQ(view->imageUrl(), std::nullopt);
  EXPECT_EQ(view->displayedImageUrl(), std::nullopt);

  // The cached image of the placeholder URL stands in, then the real one covers
  // it at once (a plain image view above it) and fades in.
  auto big = picture(30, 30, 3)->pngData();
  serve("/big.png", [&](auto& c) { c.respond(200, bytesText(big), {{"Content-Type", "image/png"}}); });
  auto parent = std::make_shared<ui::View>(ui::Rect{0, 0, 320, 480});
  auto inPage = makeView();
  parent->addSubview(inPage);
  inPage->setPlaceHolderImageUrl(url("/a.png"));
  inPage->loadImageWithImageUrl(url("/big.png"));
  ASSERT_TRUE(runUntil([&] { return inPage->replaceImage(); }));
  EXPECT_EQ(inPage->displayedImageUrl(), url("/a.png"));
  EXPECT_EQ(inPage->image()->pixels(), picture(24, 16, 1)->pixels());
  ASSERT_TRUE(runUntil([&] { return parent->subviews().size() == 2; }));
  EXPECT_FALSE(inPage->replaceImage());
  ASSERT_TRUE(runUntil([&] { return inPage->displayedImageUrl() == url("/big.png"); }));
  settle();
  EXPECT_EQ(parent->subviews().size(), 1u);
  EXPECT_EQ(inPage->image()->pixels(), picture(30, 30, 3)->pixels());
}

TEST_F(NetworkImageTest, WebPRepliesAreShownFromTheirCachedCopy) {
  auto source = picture(20, 12, 4);
  auto webp = UIImageWebPP::dataWebPLossless(*source);
  serve("/w", [&](auto& c) { c.respond(200, bytesText(webp), {{"Content-Type", "image/webp"}}); });
  auto view = makeView();
  view->loadImageWithImageUrl(url("/w"));
  ASSERT_TRUE(runUntil([&] { return view->imageDidLoad(); }));
  ASSERT_TRUE(view->image());
  EXPECT_EQ(view->image()->pixelWidth(), 20);
  // Stored as JPEG: the cached copy is what the view decoded.
  auto stored = cache_->cachedResponseDataForURL(*fnd::URL::parse(url("/w")));
  ASSERT_TRUE(stored);
  EXPECT_EQ(ui::Image::sniffFormat(*stored), ui::Image::Format::JPEG);
}

TEST_F(NetworkImageTest, TheBlurringViewShowsTheLatestImageBlurred) {
  ui::Screen::main().setScale(2);
  auto view = std::make_shared<QVBlurImageView>(ui::Rect{0, 0, 100, 100});
  view->setImage(picture(1000, 600, 5));
  view->setImage(picture(600, 1000, 6));
  ASSERT_TRUE(runUntil([&] { return view->image() != nullptr; }));
  settle();
  EXPECT_EQ(view->image()->size(), (ui::Size{30, 50}));
  EXPECT_EQ(view->image()->scale(), 2);
  auto shown = view->image();
  view->setImage(nullptr);
  settle();
  EXPECT_EQ(view->image(), shown);
  view->setIgnoreBlur(true);
  auto plain = picture(4, 4, 7);
  view->setImage(plain);
  EXPECT_EQ(view->image(), plain);
  view->setImage(nullptr);
  EXPECT_EQ(view->image(), nullptr);
  ui::Screen::main().reset();
}

class RecordingLoaderDelegate : public WSTableImageLoaderDelegate {
 public:
  std::vector<fnd::Bytes> data;
  int failures = 0;
  void imageDidLoadWithCallerImageData(WSTableImageLoader&, const fnd::Bytes& d) override { data.push_back(d); }
  void imageDidFailWithCaller(WSTableImageLoader&) override { ++failures; }
};

TEST_F(NetworkImageTest, TheTableLoaderAnswersFromTheCacheAtOnceElseDownloads) {
  auto delegate = std::make_shared<RecordingLoaderDelegate>();
  auto loader = std::make_shared<WSTableImageLoader>();
  loader->setDelegate(delegate);
  loader->setImageUrl(url("/a.png"));
  loader->loadImage();
  EXPECT_TRUE(delegate->data.empty());
  ASSERT_TRUE(runUntil([&] { return delegate->data.size() == 1; }));
  EXPECT_EQ(delegate->data[0], png_);
  // Now cached: answered inside loadImage, without the loop running.
  loader->loadImage();
  ASSERT_EQ(delegate->data.size(), 2u);
  EXPECT_EQ(server_.requestsReceived(), 1);

  loader->setImageUrl(url("/nothing-here"));
  loader->loadImage();
  ASSERT_TRUE(runUntil([&] { return delegate->failures == 1; }));
  EXPECT_EQ(delegate->data.size(), 2u);
}

}  // namespace
