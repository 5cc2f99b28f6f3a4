// The photo page's taps and zoom on the virtual clock, GIF frames against
// ImageMagick's coalesced frames, GIF playback on the clock, the GIF view's file
// cache over a loopback server, and saving to the album.
#include <gtest/gtest.h>

#include <map>
#include <mutex>

#include "Class/RUXI-Common/Images/JXGalleryPhotoView.h"
#include "Class/RUXI-Common/Images/QVGIFImageView.h"
#include "Class/RUXI-Common/Images/QVSavedPhotosAlbumHandler.h"
#include "Class/RUXI-Common/Images/UIImageView+JMNetworking.h"
#include "Class/RUXI-network/WebServicesCore/WSDownloadCache.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Services/ImageMetadata.h"
#include "Platform/Services/PhotoLibrary.h"
#include "Platform/UI/GIFImageView.h"
#include "Platform/UI/ImageCodecs.h"
#include "tests/Class/Images/ImagesTestSupport.h"
#include "tests/Platform/UI/UITestSupport.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/TempAppHome.h"

namespace {

using testsupport::ScriptedServer;

// Stores the clock reading of each reported tap instead of just a count, so a test can check both
// how many taps arrived and how long after the touch.
class RecordingPageDelegate : public JXGalleryPhotoViewDelegate {
 public:
  std::vector<double> taps;
  void didTapPhotoView(JXGalleryPhotoView&) override { taps.push_back(fnd::now()); }
};

// The page fills a 320 by 480 area at the window's origin, so the points given to the driver are
// also points on the page.
class PhotoPageTest : public uitest::UITest {
 protected:
  // The base SetUp comes first because the window used on the last line belongs to the base
  // fixture.
  void SetUp() override {
    uitest::UITest::SetUp();
    page = std::make_shared<JXGalleryPhotoView>(ui::Rect{0, 0, 320, 480});
    page->setUp();
    page->setPhotoDelegate(delegate);
    window->addSubview(page);
  }
  std::shared_ptr<RecordingPageDelegate> delegate = std::make_shared<RecordingPageDelegate>();
  std::shared_ptr<JXGalleryPhotoView> page;
};

// The expected rectangle is the page size divided by 1.5, centred on the touch and then pushed
// back inside the page. For the touch (310, 240) the centred x would be 310 - 106.67 = 203.33, but
// the largest x that fits is 320 - 213.33 = 106.67; y is 240 - 160 = 80. For (160, 470) y would be
// 310 and is held at 480 - 320 = 160.
TEST_F(PhotoPageTest, ADoubleTapZoomsToTheTouchKeptInsideThePage) {
  struct Case {
    ui::Point at;
    ui::Rect rect;
  };
  const double w = 320 / 1.5, h = 480 / 1.5;
  for (Case c : {Case{{310, 240}, {320 - w, 80, w, h}}, Case{{5, 5}, {0, 0, w, h}},
                 Case{{160, 470}, {160 - w / 2, 480 - h, w, h}}}) {
    // The second argument is the tap count: a double tap arrives as a tap with count 1 followed by
    // one with count 2, and the page has to undo what the first one started.
    driver->tap(c.at, 1);
    driver->tap(c.at, 2);
    // One second is well past the 0.2 second single-tap delay, so a report that was not cancelled
    // would show up in the delegate's list.
    fnd::RunLoop::main().runFor(1);
    ui::Rect r = page->lastZoomRect();
    EXPECT_NEAR(r.x(), c.rect.x(), 1e-9) << c.at.x;
    EXPECT_NEAR(r.y(), c.rect.y(), 1e-9) << c.at.x;
    EXPECT_NEAR(r.width(), 213.33, 0.005);
    EXPECT_NEAR(r.height(), 320, 1e-9);
    EXPECT_TRUE(page->isZoomed());
    EXPECT_DOUBLE_EQ(page->zoomScale(), 1.5);
    // A double tap on a zoomed page goes back to the minimum.
    driver->tap(c.at, 1);
    driver->tap(c.at, 2);
    fnd::RunLoop::main().runFor(1);
    EXPECT_FALSE(page->isZoomed());
    EXPECT_DOUBLE_EQ(page->zoomScale(), 1.0);
  }
  // Neither double tap reached the delegate.
  EXPECT_TRUE(delegate->taps.empty());
}

TEST_F(PhotoPageTest, ASingleTapIsReportedAfterTwoTenthsOfASecond) {
  double start = fnd::now();
  driver->tap({100, 100}, 1);
  // The two runs bracket the delay: at 0.19 seconds nothing may be reported, at 0.21 the report
  // must be there.
  fnd::RunLoop::main().runFor(0.19);
  EXPECT_TRUE(delegate->taps.empty());
  fnd::RunLoop::main().runFor(0.02);
  ASSERT_EQ(delegate->taps.size(), 1u);
  // The delegate noted the time when it was called, so the delay is checked to a microsecond
  // although the loop ran on to 0.21.
  EXPECT_NEAR(delegate->taps[0] - start, 0.2, 1e-6);
  // A second tap within the delay cancels the report.
  driver->tap({100, 100}, 1);
  fnd::RunLoop::main().runFor(0.1);
  driver->tap({100, 100}, 2);
  fnd::RunLoop::main().runFor(1);
  // The count is still 1 from the first part: the tap at 0.1 seconds cancelled the pending report
  // and made no report of its own.
  EXPECT_EQ(delegate->taps.size(), 1u);
  // The double tap above left the page zoomed in, so resetZoom has something to undo here.
  page->resetZoom();
  EXPECT_FALSE(page->isZoomed());
  EXPECT_EQ(page->tapTimer(), nullptr);
  page->killActivityIndicator();
  EXPECT_EQ(page->activity(), nullptr);
}

// A three-frame GIF with a transparent frame and "restore to background".
std::string makeGif(const testsupport::TempDir& dir) {
  std::string path = dir.file("anim.gif");
  std::string convert = imagestest::imageMagick("convert");
  // Delays are in hundredths of a second. Frame 1 is a red 12 by 8 canvas; frame 2 puts a 6 by 4
  // blue block at (3, 2), whose area is cleared to transparent afterwards; frame 3 is transparent
  // except for one lime pixel, which lands at (8 + 1, 4 + 1) = (9, 5). A decoder that ignores the
  // disposal would still show blue in frame 3.
  std::string cmd = convert + " -size 12x8 -dispose none -delay 20 xc:red " +
                    "-dispose background -delay 50 \\( -size 6x4 xc:blue -repage +3+2 \\) " +
                    "-dispose none -delay 7 \\( -size 4x4 xc:none -fill lime -draw 'point 1,1' -repage +8+4 \\) " +
                    "-loop 0 " + imagestest::quoted(path) + " 2>&1";
  std::string log;
  // EXPECT is used because ASSERT returns without a value and so cannot be used in a function that
  // returns a string.
  EXPECT_EQ(testsupport::runCommand(cmd, &log), 0) << log;
  return path;
}

TEST(GIFFrames, FramesAndDelaysMatchImageMagick) {
  testsupport::TempDir dir;
  std::string path = makeGif(dir);
  ui::GIFFrames frames;
  // The GIF is decoded from bytes in memory; the same file is then given to ImageMagick, so both
  // sides read identical input.
  ASSERT_TRUE(ui::decodeGIFFrames(imagestest::readBytes(path), &frames));
  std::string delays;
  ASSERT_EQ(testsupport::runCommand(
                imagestest::imageMagick("identify") + " -format '%T\\n' " + imagestest::quoted(path), &delays),
            0);
  ASSERT_EQ(frames.images.size(), 3u);
  // The %T format prints ticks of a hundredth of a second, so 20, 50 and 7 correspond to the
  // decoder's 0.2, 0.5 and 0.07 seconds.
  EXPECT_EQ(delays, "20\n50\n7\n");
  EXPECT_DOUBLE_EQ(frames.delays[0], 0.2);
  EXPECT_DOUBLE_EQ(frames.delays[1], 0.5);
  EXPECT_DOUBLE_EQ(frames.delays[2], 0.07);
  // Coalesced frames of ImageMagick as RGBA, transparent pixels as zero.
  ASSERT_EQ(testsupport::runCommand(imagestest::imageMagick("convert") + " " + imagestest::quoted(path) +
                                    " -coalesce " + imagestest::quoted(dir.file("c%d.pam"))),
            0);
  for (size_t i = 0; i < 3; ++i) {
    imagestest::Rgba reference;
    ASSERT_TRUE(imagestest::readPAM(dir.file("c" + std::to_string(i) + ".pam"), &reference)) << i;
    auto ours = ui::codecs::toRGBA(*frames.images[i]);
    // A transparent pixel may keep some colour under alpha 0 in the reference. The colour bytes
    // are cleared there, so that only visible differences between the two decoders count.
    for (size_t p = 0; p < ours.size(); p += 4) {
      if (reference.pixels[p + 3] == 0) reference.pixels[p] = reference.pixels[p + 1] = reference.pixels[p + 2] = 0;
    }
    EXPECT_EQ(ours, reference.pixels) << "frame " << i;
  }
  // A bare signature without the screen descriptor that must follow it is refused by the return
  // value.
  EXPECT_FALSE(ui::decodeGIFFrames({'G', 'I', 'F', '8', '9', 'a'}, &frames));
}

TEST_F(PhotoPageTest, AGifPlaysItsFramesOnTheClock) {
  testsupport::TempDir dir;
  std::string path = makeGif(dir);
  auto data = std::make_shared<const std::vector<uint8_t>>(imagestest::readBytes(path));
  ASSERT_EQ(testsupport::runCommand(imagestest::imageMagick("convert") + " " + imagestest::quoted(path) +
                                    " -coalesce " + imagestest::quoted(dir.file("c%d.pam"))),
            0);
  // The coalesced frames are full canvases, so they can be compared directly with what the view
  // shows at each step.
  std::vector<imagestest::Rgba> coalesced(3);
  for (size_t i = 0; i < 3; ++i) {
    ASSERT_TRUE(imagestest::readPAM(dir.file("c" + std::to_string(i) + ".pam"), &coalesced[i])) << i;
    auto& p = coalesced[i].pixels;
    for (size_t at = 0; at < p.size(); at += 4) {
      if (p[at + 3] == 0) p[at] = p[at + 1] = p[at + 2] = 0;
    }
  }
  auto view = std::make_shared<ui::GIFImageView>(ui::Rect{0, 0, 12, 8});
  view->setGIFData(data);
  view->startGIF();
  EXPECT_TRUE(view->isGIFPlaying());
  // The advances add up to 0.19, 0.21, 0.69, 0.71 and 0.78 seconds. Frames change at 0.2, 0.7 and
  // 0.77, so the steps check both sides of the first two changes, and the last one shows the wrap
  // back to frame 0.
  std::vector<std::pair<double, size_t>> steps = {{0.19, 0}, {0.02, 1}, {0.48, 1}, {0.02, 2}, {0.07, 0}};
  for (auto [advance, frame] : steps) {
    fnd::RunLoop::main().runFor(advance);
    EXPECT_EQ(view->currentFrameIndex(), frame);
    ASSERT_TRUE(view->image());
    EXPECT_EQ(ui::codecs::toRGBA(*view->image()), coalesced[frame].pixels) << frame;
  }
  view->stopGIF();
  // Without the stop the clock would reach 2.78 seconds, which is 0.47 into the fourth round and
  // so in frame 1. An index of 0 therefore proves that playback ended.
  fnd::RunLoop::main().runFor(2);
  EXPECT_EQ(view->currentFrameIndex(), 0u);
}

// Gives a test a fresh home, an emptied download cache and a new shared image cache, with a server
// that counts requests. The caches are shared objects that outlive a test, so leftovers from an
// earlier one could otherwise answer a load.
class GifCacheTest : public uitest::UITest {
 protected:
  void SetUp() override {
    uitest::UITest::SetUp();
    home_ = std::make_unique<testsupport::TempAppHome>();
    WSDownloadCache::getInstance()->reset();
    UIImageViewJMNetworking::setSharedJMImageCache(std::make_shared<JMImageCache>());
    // The server exists before SetUp runs, but its handler reads these bytes only when a request
    // arrives, which happens first in the test body.
    gif_ = imagestest::readBytes(makeGif(dir_));
  }
  void TearDown() override {
    home_.reset();
    uitest::UITest::TearDown();
  }
  testsupport::TempDir dir_;
  std::unique_ptr<testsupport::TempAppHome> home_;
  fnd::Bytes gif_;
  // Declared last, so it is destroyed first, while the bytes its handler reads through the
  // captured this still exist.
  ScriptedServer server_{[this](ScriptedServer::Connection& c, const ScriptedServer::Request& r) {
    if (r.target == "/anim.gif")
      c.respond(200, std::string(gif_.begin(), gif_.end()), {{"Content-Type", "image/gif"}});
    else if (r.target == "/empty.gif")
      c.respond(200, "", {{"Content-Type", "image/gif"}});
    else
      c.respond(404, "none");
  }};
};

TEST_F(GifCacheTest, AGifIsDownloadedOnceAndThenPlayedFromTheFileCache) {
  std::string url = server_.url("/anim.gif");
  auto view = std::make_shared<QVGIFImageView>(ui::Rect{0, 0, 12, 8});
  // Nothing cached: a local play does nothing.
  view->playWithImageUrlLocal(url, true);
  fnd::RunLoop::main().runFor(1);
  EXPECT_EQ(server_.requestsReceived(), 0);
  EXPECT_FALSE(view->isGIFPlaying());

  view->playWithImageUrl(url);
  // Waits for playback itself, since the download and the start of the GIF happen while the loop
  // runs.
  ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return view->isGIFPlaying(); }, 30));
  EXPECT_EQ(view->gifImageUrl(), "GIF|" + url);
  EXPECT_EQ(QVGIFImageView::gifPathWithImageUrl(url), "GIF|" + url);
  EXPECT_EQ(*view->gifData(), gif_);
  // The file cache holds the GIF under the prefixed key, not under the plain URL, and the bytes
  // are the server's own.
  EXPECT_EQ(WSDownloadCache::getInstance()->dataWithUrl("GIF|" + url), gif_);
  // Again while playing: nothing at all.
  auto playing = view->gifData();
  view->playWithImageUrl(url);
  // Compares the pointers and not the bytes: a second load of the same GIF would have brought a
  // new data object.
  EXPECT_EQ(view->gifData(), playing);

  // Other views play it from the file cache, with local YES or NO, without a download.
  for (bool local : {false, true}) {
    auto other = std::make_shared<QVGIFImageView>(ui::Rect{0, 0, 12, 8});
    other->playWithImageUrlLocal(url, local);
    // The loop has not run since the call, so playback from the file cache has to start within the
    // call itself.
    EXPECT_TRUE(other->isGIFPlaying()) << local;
    EXPECT_EQ(*other->gifData(), gif_);
  }
  auto third = std::make_shared<QVGIFImageView>(ui::Rect{0, 0, 12, 8});
  third->playWithImageUrl(url);
  EXPECT_TRUE(third->isGIFPlaying());
  fnd::RunLoop::main().runFor(1);
  // The total covers the first download and the three later views; the second of loop time gives a
  // late request the chance to be counted.
  EXPECT_EQ(server_.requestsReceived(), 1);

  // A failed download leaves the view empty.
  auto failing = std::make_shared<QVGIFImageView>(ui::Rect{0, 0, 12, 8});
  failing->playWithImageUrl(server_.url("/missing.gif"));
  fnd::RunLoop::main().runFor(3);
  EXPECT_FALSE(failing->isGIFPlaying());
}

TEST_F(GifCacheTest, AnEmptyBodyPlaysNothing) {
  // A reply of no bytes is kept in the file cache as it came, and shows nothing.
  std::string url = server_.url("/empty.gif");
  auto view = std::make_shared<QVGIFImageView>(ui::Rect{0, 0, 12, 8});
  view->playWithImageUrl(url);
  // The wait is on the data and not on playback, because an empty body never starts to play.
  ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return view->gifData() != nullptr; }, 30));
  EXPECT_TRUE(view->gifData()->empty());
  fnd::RunLoop::main().runFor(1);
  EXPECT_FALSE(view->image());
  EXPECT_FALSE(view->isGIFPlaying());
  // And again from the file cache.
  auto again = std::make_shared<QVGIFImageView>(ui::Rect{0, 0, 12, 8});
  // With the local flag set the view makes no request, so the stored empty entry is what it has to
  // cope with here.
  again->playWithImageUrlLocal(url, true);
  fnd::RunLoop::main().runFor(1);
  EXPECT_FALSE(again->image());
  EXPECT_FALSE(again->isGIFPlaying());
}

TEST_F(GifCacheTest, SavingPutsAnUprightJpegIntoTheAlbum) {
  testsupport::TempDir pictures;
  svc::PhotoLibrary::setFolder(pictures.path());
  svc::PhotoLibrary library;
  EXPECT_TRUE(library.assets().empty());
  std::vector<uint32_t> px(20 * 10, 0xFFFF0000u);
  // The pixels are stored 20 wide and 10 high, and the Right orientation makes them display as 10
  // wide and 20 high.
  auto image = ui::Image::fromPixels(20, 10, px)->withScaleAndOrientation(1, ui::Image::Orientation::Right);
  QVSavedPhotosAlbumHandler::savePhotoToAlbum(image);
  // The library is read straight after the call without running the loop, so the photo must be in
  // the folder when savePhotoToAlbum returns.
  auto assets = library.assets();
  ASSERT_EQ(assets.size(), 1u);
  const auto& metadata = assets[0]->defaultRepresentation()->metadata();
  // A width of 10 shows that the pixels themselves were turned before encoding; written as stored,
  // the file would report 20 by 10.
  EXPECT_EQ(metadata[svc::kImagePropertyPixelWidth].int64Value(), 10);
  EXPECT_EQ(metadata[svc::kImagePropertyPixelHeight].int64Value(), 20);
  svc::PhotoLibrary::setFolder("");
}

}  // namespace
