// The second family's image view and the image-view networking extension,
// against a loopback server on the virtual clock: WebP by MIME type in any
// case, the Accept header, loads refused while loading, the memory and file
// caches, stale file reads and failures.
#include <gtest/gtest.h>

#include <map>
#include <mutex>

#include "Class/RUXI-Common/Images/HJImageView.h"
#include "Class/RUXI-Common/Images/UIImage+WebPP.h"
#include "Class/RUXI-Common/Images/UIImageView+JMNetworking.h"
#include "Class/RUXI-network/WebServicesCore/WSDownloadCache.h"
#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/MemoryWarningMonitor.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/TempAppHome.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::ScriptedServer;

// Builds a repeatable pattern that depends on the seed, so two pictures can be told apart by their
// pixels. With seed 1 the first pixel is 0xFF000000 | 977 = 0xFF0003D1. Alpha is full throughout,
// so lossless encoding brings back the same values.
ui::ImageRef picture(int w, int h, uint32_t seed) {
  std::vector<uint32_t> px(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < px.size(); ++i)
    px[i] = 0xFF000000u | static_cast<uint32_t>((i * 40503u + seed * 977u) & 0xFFFFFF);
  return ui::Image::fromPixels(w, h, px);
}

// Copies by length, so NUL bytes in an image body are kept.
std::string text(const fnd::Bytes& b) { return std::string(b.begin(), b.end()); }

// Records every image the view is given.
class RecordingHJImageView : public HJImageView {
 public:
  using HJImageView::HJImageView;
  std::vector<ui::ImageRef> given;
  // Records the image before passing it on, null included, so a picture that is painted and soon
  // replaced still leaves a trace.
  void setImage(ui::ImageRef image) override {
    given.push_back(image);
    HJImageView::setImage(std::move(image));
  }
};

// Gives a test empty caches and a server whose routes can be changed while it runs. The handler
// runs apart from the test, because it may block in waitForRelease until the test calls release.
class SecondFamilyImageTest : public ::testing::Test {
 protected:
  using Responder = std::function<void(ScriptedServer::Connection&)>;
  void SetUp() override {
    WSDownloadCache::getInstance()->reset();
    UIImageViewJMNetworking::setSharedJMImageCache(std::make_shared<JMImageCache>());
    // The standard picture, 16 by 10 with seed 1; tests rebuild it with the same arguments to
    // compare pixels.
    png_ = picture(16, 10, 1)->pngData();
    serve("/a.png", [this](auto& c) { c.respond(200, text(png_), {{"Content-Type", "image/png"}}); });
  }
  // Lets go of replies still held back, so that no handler is left waiting when the server is
  // destroyed.
  void TearDown() override { server_.release(); }
  // Adds a route or replaces the one with the same path. The lock is needed because the server may
  // be looking up a route at the same moment.
  void serve(const std::string& path, Responder r) {
    std::lock_guard<std::mutex> hold(mutex_);
    routes_[path] = std::move(r);
  }
  std::string url(const std::string& path) const { return server_.url(path); }
  bool runUntil(const std::function<bool()>& pred) { return fnd::RunLoop::main().runUntil(pred, 60); }
  // Gives late requests and callbacks two seconds to show up before a test checks that nothing
  // more happened.
  void settle() { fnd::RunLoop::main().runFor(2); }
  int requestsFor(const std::string& path) const {
    int n = 0;
    // The comparison adds 1 for a matching target and 0 otherwise.
    for (const auto& r : server_.requests()) n += r.target == path;
    return n;
  }
  // Starts a load and returns at once, without running the loop, so a caller can check what
  // happened within the call. Only the reuse block is passed; the success and failure blocks are
  // null.
  std::shared_ptr<HJImageView> load(const std::string& path, HJImageView::ImageBlock reuse = nullptr) {
    auto view = std::make_shared<HJImageView>(ui::Rect{0, 0, 50, 50});
    view->loadImageWithUrlLocalImageReuseCacheBlockSuccessBlockFailedBlock(url(path), false, std::move(reuse), nullptr,
                                                                           nullptr);
    return view;
  }

  testsupport::TempAppHome home_;
  testsupport::VirtualTime time_;
  std::mutex mutex_;
  std::map<std::string, Responder> routes_;
  // The mutex and the routes are declared above the server, so they still exist while it is being
  // destroyed.
  ScriptedServer server_{[this](ScriptedServer::Connection& c, const ScriptedServer::Request& request) {
    // The responder is copied under the lock and called after it is released. A responder that
    // waits for release would otherwise hold the lock and block serve() and other requests.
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
  fnd::Bytes png_;
};

TEST_F(SecondFamilyImageTest, WebPRepliesDecodeByTheirMimeTypeInAnyCase) {
  auto source = picture(12, 9, 2);
  // Lossless encoding makes the exact pixel comparison below possible.
  auto webp = UIImageWebPP::dataWebPLossless(*source);
  struct Case {
    const char* path;
    const char* type;
  };
  // The type is written in lower and mixed case and once with a parameter after a semicolon; all
  // three must lead to the WebP decoder.
  for (Case c : {Case{"/w1", "image/webp"}, Case{"/w2", "IMAGE/WebP"}, Case{"/w3", "Image/WEBP; charset=binary"}}) {
    // The type is copied into the responder because the route stays registered after the loop
    // variable is gone; the WebP bytes live until the end of the test.
    serve(c.path, [&, type = std::string(c.type)](auto& conn) {
      conn.respond(200, text(webp), {{"Content-Type", type}});
    });
    ui::ImageRef shown;
    auto view = std::make_shared<HJImageView>(ui::Rect{0, 0, 50, 50});
    // A view that resets for a new URL drops the blocks of that load.
    view->setRestImageViewbeforeLoad(false);
    view->loadImageWithUrlLocalImageReuseCacheBlockSuccessBlockFailedBlock(
        url(c.path), false, nullptr, [&](HJImageView&, const ui::ImageRef& image) { shown = image; }, nullptr);
    ASSERT_TRUE(runUntil([&] { return !view->loading(); })) << c.type;
    ASSERT_TRUE(shown) << c.type;
    EXPECT_EQ(shown->pixels(), source->pixels()) << c.type;
    // The success block and the view hold the same image object, not two decoded copies.
    EXPECT_EQ(view->image(), shown);
    EXPECT_EQ(shown->scale(), 1);
  }
}

TEST_F(SecondFamilyImageTest, TheExtensionAsksForImagesAndTheViewSendsNoAcceptField) {
  auto plain = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 10, 10});
  UIImageViewJMNetworking::setJMImageWithURL(*plain, url("/a.png"));
  ASSERT_TRUE(runUntil([&] { return plain->image() != nullptr; }));
  EXPECT_EQ(plain->image()->pixels(), picture(16, 10, 1)->pixels());
  // The extension must drop its request operation once the image is there.
  EXPECT_EQ(UIImageViewJMNetworking::jm_imageRequestOperation(*plain), nullptr);
  // Otherwise the picture just loaded would be answered from the shared memory cache, and the
  // second request would never be sent.
  UIImageViewJMNetworking::sharedJMImageCache()->removeAllObjects();
  auto view = load("/a.png");
  ASSERT_TRUE(runUntil([&] { return !view->loading(); }));
  auto requests = server_.requests();
  ASSERT_EQ(requests.size(), 2u);
  // The first request comes from the extension and the second from the view, since they ran one
  // after the other.
  EXPECT_EQ(requests[0].header("Accept"), "image/*");
  EXPECT_FALSE(requests[1].hasHeader("Accept"));
}

TEST_F(SecondFamilyImageTest, LoadsAreRefusedWhileOneRuns) {
  // Two paths are needed because a finished load is cached: the second round on the same URL could
  // be answered without a request.
  for (std::string path : {"/slow1.png", "/slow2.png"}) {
    serve(path, [this](auto& c) {
      // Holds the reply back so that the view is still loading when the further loads are tried.
      c.waitForRelease();
      c.respond(200, text(png_), {{"Content-Type", "image/png"}});
    });
  }
  for (bool reset : {true, false}) {
    SCOPED_TRACE(reset);
    std::string slow = reset ? "/slow1.png" : "/slow2.png";
    auto view = std::make_shared<HJImageView>(ui::Rect{0, 0, 50, 50});
    view->setRestImageViewbeforeLoad(reset);
    view->loadImageWithUrl(url(slow));
    EXPECT_TRUE(view->loading());
    // The same URL is always refused; another one too when the view keeps its image.
    view->loadImageWithUrl(url(slow));
    if (!reset) view->loadImageWithUrl(url("/a.png"));
    // The refused loads must not change the URL the view reports.
    EXPECT_EQ(view->imageUrl(), url(slow));
    server_.release();
    ASSERT_TRUE(runUntil([&] { return !view->loading(); }));
    settle();
    // One request for two calls shows that the repeat was dropped and not queued for later.
    EXPECT_EQ(requestsFor(slow), 1);
  }
  EXPECT_EQ(requestsFor("/a.png"), 0);
}

TEST_F(SecondFamilyImageTest, MemoryAndFileCachesAnswerBeforeTheNetwork) {
  auto first = load("/a.png");
  ASSERT_TRUE(runUntil([&] { return !first->loading(); }));
  // The file may be written after the view has finished loading, so it needs a wait of its own
  // before the caches are used.
  ASSERT_TRUE(
      runUntil([&] { return WSDownloadCache::getInstance()->cacheDidExistWithUrlResource(url("/a.png"), true); }));
  settle();
  ASSERT_EQ(requestsFor("/a.png"), 1);

  // In memory and on file: the reuse block gets the image, it is shown at once,
  // nothing is downloaded.
  ui::ImageRef reused;
  int reuseCalls = 0;
  auto second = load("/a.png", [&](HJImageView&, const ui::ImageRef& image) {
    reused = image;
    ++reuseCalls;
  });
  // Checked before the loop runs again: an image in memory is handed over and shown within the
  // call.
  EXPECT_EQ(reuseCalls, 1);
  ASSERT_TRUE(reused);
  EXPECT_EQ(second->image(), reused);
  EXPECT_FALSE(second->loading());
  settle();
  EXPECT_EQ(requestsFor("/a.png"), 1);

  // Only on file: shown from the file, then again from the network, and the
  // file rewritten.
  ui::Application::shared().simulateMemoryWarning();
  // The warning empties only the memory cache; the file stays and has to answer the next load.
  EXPECT_EQ(UIImageViewJMNetworking::sharedJMImageCache()->count(), 0u);
  // The reply waits until the file's answer was shown.
  serve("/a.png", [this](auto& c) {
    c.waitForRelease();
    c.respond(200, text(png_), {{"Content-Type", "image/png"}});
  });
  // Another picture on file, so the file's answer can be told from the reply.
  WSDownloadCache::getInstance()->saveImageHeadersForUrl(picture(5, 5, 9), fnd::Value(), url("/a.png"));
  std::vector<ui::ImageRef> shown;
  auto third = std::make_shared<HJImageView>(ui::Rect{0, 0, 50, 50});
  // Keeps the blocks of this load alive, as the success block is what tells the two answers apart.
  third->setRestImageViewbeforeLoad(false);
  third->loadImageWithUrlLocalImageReuseCacheBlockSuccessBlockFailedBlock(
      url("/a.png"), false, [&](HJImageView&, const ui::ImageRef& image) { EXPECT_EQ(image, nullptr); },
      [&](HJImageView&, const ui::ImageRef& image) { shown.push_back(image); }, nullptr);
  // The success block runs twice for one load: first with the 5 by 5 picture from the file, then,
  // once the reply is released, with the 16 by 10 one from the server.
  ASSERT_TRUE(runUntil([&] { return shown.size() == 1; }));
  server_.release();
  ASSERT_TRUE(runUntil([&] { return shown.size() == 2; }));
  ASSERT_TRUE(shown[0]);
  EXPECT_EQ(shown[0]->pixelWidth(), 5);
  EXPECT_EQ(shown[1]->pixels(), picture(16, 10, 1)->pixels());
  // The file is rewritten after the view has its image, so the test waits until the stored picture
  // is 16 wide.
  ASSERT_TRUE(runUntil([&] {
    auto stored = WSDownloadCache::getInstance()->imageWithUrl(url("/a.png"));
    return stored && stored->pixelWidth() == 16;
  }));
  // One request from the first load and one from this one; the load answered from memory sent
  // none.
  EXPECT_EQ(requestsFor("/a.png"), 2);
}

// A file-cache read for a URL the view has left is never shown.
TEST_F(SecondFamilyImageTest, AnEarlierFileReadNeverPaintsOverANewerLoad) {
  auto cache = WSDownloadCache::getInstance();
  // The old URL has a 7 by 7 picture on file, so an answer from that file can be recognised by its
  // width.
  cache->saveImageHeadersForUrl(picture(7, 7, 3), fnd::Value(), url("/old.png"));
  serve("/old.png", [](auto& c) {
    c.waitForRelease();
    c.respond(500, "no");
  });
  serve("/new.png", [this](auto& c) { c.respond(200, text(png_), {{"Content-Type", "image/png"}}); });
  auto view = std::make_shared<RecordingHJImageView>(ui::Rect{0, 0, 50, 50});
  view->loadImageWithUrl(url("/old.png"));
  // No loop time passes between the two loads, so the answers for the old URL are still to come
  // when the new one starts.
  view->loadImageWithUrl(url("/new.png"));
  ASSERT_TRUE(runUntil([&] { return !view->loading() && view->image(); }));
  // Releases the old URL's failing reply only after the new image is shown, so that it too gets a
  // chance to disturb the view.
  server_.release();
  settle();
  // Null is allowed, as the view may be cleared between loads; a width of 7 would mean that the
  // old file was painted at some point.
  for (const auto& image : view->given) EXPECT_TRUE(!image || image->pixelWidth() == 16);
  EXPECT_EQ(view->image()->pixels(), picture(16, 10, 1)->pixels());
}

TEST_F(SecondFamilyImageTest, FailuresAndUndecodableBodies) {
  // The connection breaks without any HTTP reply, while the next route answers with status 200 and
  // a body that is no picture.
  serve("/reset", [](auto& c) { c.reset(); });
  serve("/junk", [](auto& c) { c.respond(200, "not an image", {{"Content-Type", "image/png"}}); });
  int failures = 0;
  auto view = std::make_shared<HJImageView>(ui::Rect{0, 0, 50, 50});
  auto placeholder = picture(2, 2, 4);
  view->setPlaceHolderImage(placeholder);
  view->setRestImageViewbeforeLoad(false);
  view->loadImageWithUrlLocalImageReuseCacheBlockSuccessBlockFailedBlock(url("/reset"), false, nullptr, nullptr,
                                                                         [&](HJImageView&, const ui::ImageRef& image) {
                                                                           EXPECT_EQ(image, nullptr);
                                                                           ++failures;
                                                                         });
  ASSERT_TRUE(runUntil([&] { return failures == 1; }));
  EXPECT_FALSE(view->loading());
  // After a failure the view shows its placeholder on the default background instead of staying
  // blank.
  EXPECT_EQ(view->image(), placeholder);
  EXPECT_EQ(view->backgroundColor()->argb32(), view->defaultBgColor()->argb32());

  int successes = 0;
  // Starts as a real image, so the null checked below must have come from the success block.
  ui::ImageRef decoded = placeholder;
  view->loadImageWithUrlLocalImageReuseCacheBlockSuccessBlockFailedBlock(
      url("/junk"), false, nullptr,
      [&](HJImageView&, const ui::ImageRef& image) {
        decoded = image;
        ++successes;
      },
      nullptr);
  ASSERT_TRUE(runUntil([&] { return successes == 1; }));
  // A body that cannot be decoded still counts as a success, but with a null image, and the view
  // then shows nothing, not even the placeholder.
  EXPECT_EQ(decoded, nullptr);
  EXPECT_EQ(view->image(), nullptr);
  settle();
  EXPECT_EQ(WSDownloadCache::getInstance()->imageWithUrl(url("/junk")), nullptr);
}

// Pixels are charged at 4 bytes each, so a 512 by 512 picture costs exactly 1 MiB and the limit
// can be read as 32 pictures.
TEST(SecondFamilyMemoryCache, KeepsTheMostRecentlyUsedWithinItsBytes) {
  // Forty pictures of 1 MiB of pixels each: the cache keeps 32 MiB of them, the
  // least recently used going first (the first one, used again and again, stays).
  JMImageCache cache;
  EXPECT_EQ(cache.totalCostLimit(), JMImageCache::kDefaultTotalCostLimit);
  auto request = [](int i) { return net::URLRequest("http://img.example/" + std::to_string(i)); };
  std::vector<ui::ImageRef> images;
  for (int i = 0; i < 40; ++i) {
    images.push_back(picture(512, 512, static_cast<uint32_t>(i)));
    cache.cacheImageForRequest(images.back(), request(i));
    // Looking up picture 0 every fourth round renews its place, so it is never the oldest entry
    // when one has to go.
    if (i % 4 == 0) {
      EXPECT_EQ(cache.cachedImageForRequest(request(0)), images[0]) << i;
    }
    EXPECT_LE(cache.totalCost(), cache.totalCostLimit()) << i;
  }
  EXPECT_EQ(cache.count(), 32u);
  EXPECT_EQ(cache.totalCost(), size_t{32} << 20);
  EXPECT_EQ(cache.cachedImageForRequest(request(0)), images[0]);
  // Forty pictures less 32 places leaves eight to drop. Picture 0 was kept in use, so these are 1
  // to 8.
  for (int i = 1; i <= 8; ++i) EXPECT_FALSE(cache.cachedImageForRequest(request(i))) << i;
  // These lookups also renew the entries in rising order, so 39 is the most recent afterwards. The
  // lower limit further down depends on that order.
  for (int i = 9; i < 40; ++i) EXPECT_EQ(cache.cachedImageForRequest(request(i)), images[i]) << i;

  // Replacing an entry counts its new size; an image larger than the whole
  // limit is not kept and pushes nothing out.
  cache.cacheImageForRequest(picture(16, 16, 1), request(20));
  // Entry 20 shrinks from 1 MiB to 16 * 16 * 4 = 1024 bytes, which leaves 31 full pictures plus
  // 1024 bytes.
  EXPECT_EQ(cache.totalCost(), (size_t{31} << 20) + 16 * 16 * 4);
  // 3000 * 3000 * 4 is 36,000,000 bytes, more than the limit of 33,554,432.
  cache.cacheImageForRequest(picture(3000, 3000, 2), request(41));
  EXPECT_FALSE(cache.cachedImageForRequest(request(41)));
  EXPECT_EQ(cache.count(), 32u);
  // A lower limit lets the least recently used go at once.
  cache.setTotalCostLimit(size_t{4} << 20);
  EXPECT_LE(cache.totalCost(), size_t{4} << 20);
  // Entry 20 was stored last, then come 39, 38 and 37, together 3 MiB and 1024 bytes. Picture 36
  // would bring the total to 1024 bytes above the 4 MiB limit.
  EXPECT_EQ(cache.count(), 4u);  // three pictures and the small one
  EXPECT_EQ(cache.cachedImageForRequest(request(39)), images[39]);
  cache.removeAllObjects();
  EXPECT_EQ(cache.totalCost(), 0u);
  EXPECT_EQ(cache.count(), 0u);
}

// Drives the memory warning monitor with a made-up footprint on virtual time and checks that
// crossing the limit empties the shared image cache.
TEST(SecondFamilyMemoryCache, IsEmptiedWhenTheFootprintPassesThePlatformsLimit) {
  testsupport::VirtualTime time;
  auto cache = std::make_shared<JMImageCache>();
  // The cache under test is installed as the shared one, as that is the cache a memory warning
  // clears.
  UIImageViewJMNetworking::setSharedJMImageCache(cache);
  for (int i = 0; i < 5; ++i)
    cache->cacheImageForRequest(picture(64, 64, static_cast<uint32_t>(i)),
                                net::URLRequest("http://img.example/" + std::to_string(i)));
  auto& monitor = ui::MemoryWarningMonitor::shared();
  uint64_t footprint = uint64_t{100} << 20;
  // The reader captures the local variable by reference, so the test can raise the footprint later
  // by assigning to it.
  monitor.setFootprintReader([&] { return footprint; });
  monitor.setFootprintLimit(uint64_t{400} << 20);
  monitor.start();
  fnd::RunLoop::main().runFor(3);
  // After three seconds at 100 MiB, under the limit of 400, the five pictures must still be there.
  EXPECT_EQ(cache->count(), 5u);
  footprint = uint64_t{500} << 20;
  // At 500 MiB the limit is passed, and one second must be enough for the monitor to notice it and
  // for the cache to be emptied.
  fnd::RunLoop::main().runFor(1);
  EXPECT_EQ(cache->count(), 0u);
  EXPECT_EQ(cache->totalCost(), 0u);
  // The monitor is shared and its reader refers to a local variable, so it has to stop before the
  // test returns.
  monitor.stop();
  // Puts a fresh cache in place, so that later tests do not share this one.
  UIImageViewJMNetworking::setSharedJMImageCache(std::make_shared<JMImageCache>());
}

}  // namespace
