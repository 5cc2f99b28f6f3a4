// The photo gallery over the loopback API: no photos (index -1, the title kept,
// both arrows off); an initial index past the end showing the last photo with
// "i / n" and the arrows by place; a picture already in the file cache read
// with no request and a downloaded one stored under the MD5 of its address
// (named by md5sum); what a page draws; the bars toggled by a tap in 0.2 s
// but not while scrolling or after the screen went; deleting the first, a
// later and the only photo; a download that hangs losing its spinner after
// 10 s; local mode loading nothing.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "Class/Controllers/PostDetail/PhotoScrollingViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/RUXI-network/WebServicesCore/WSDownloadCache.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationBar.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Toolbar.h"
#include "Platform/UI/Window.h"
#include "tests/Class/Controllers/PostDetail/PostDetailTestSupport.h"
#include "tests/support/client/ScreenTest.h"

namespace {

// One flat colour per photo, indexed by photo number, so that a single point in the middle of the
// screen tells which photo is shown.
constexpr uint32_t kColours[] = {0xC03020, 0x2060D0, 0x30A050, 0xD0A020};

// A source of photos served at /g/<n>/{thumb,full}.png; deletes on request.
class Source : public PhotoGalleryViewControllerDelegate {
 public:
  // The parameters share the members' names; inside the initialisers the names in brackets are the
  // parameters.
  explicit Source(std::vector<int> photos, std::string host) : photos(std::move(photos)), host(std::move(host)) {}
  unsigned long numberOfPhotosForPhotoGallery(PhotoScrollingViewController&) override { return photos.size(); }
  std::optional<std::string> photoGalleryUrlForPhotoSizeAtIndex(PhotoScrollingViewController&, int size,
                                                                unsigned long index) override {
    // A page past the end gets no address instead of reading outside the list.
    if (index >= photos.size()) return std::nullopt;
    // When set, the hanging host replaces the address of both sizes, so no picture can arrive by
    // the other route.
    if (hangingHost) return "http://" + *hangingHost + "/slow.png";
    // Size 0 is the thumbnail, any other value the full picture. The path uses the photo's number,
    // not its page, so a photo keeps its address when pages before it are deleted.
    return "http://" + host + "/g/" + std::to_string(photos[index]) + (size == 0 ? "/thumb.png" : "/full.png");
  }
  bool photoGalleryDeletePhotoAtIndexSuccessBlockFailedBlock(PhotoScrollingViewController&, unsigned long index,
                                                             std::function<void()> success,
                                                             std::function<void()>) override {
    // The number is noted before the erase, because afterwards the same index means the next photo
    // or none. The index must be in range; it is not checked here.
    deleted.push_back(photos[index]);
    photos.erase(photos.begin() + static_cast<long>(index));
    // Called after the erase and before returning, so a gallery that asks for the count from
    // inside the block already sees the shorter list. The failure block is never used.
    success();
    return true;
  }
  void photoGalleryViewControllerWillDismissTouched(PhotoScrollingViewController&, bool touched) override {
    dismissals.push_back(touched);
  }
  // Photo numbers in page order. With {1, 2, 3} left after the first deletion, page 2 is photo 3.
  std::vector<int> photos;
  std::string host;
  std::optional<std::string> hangingHost;
  std::vector<int> deleted;
  std::vector<bool> dismissals;
};

// A loopback port that takes connections and never answers.
class SilentPort {
 public:
  // The port is left at 0, so the system picks a free one and getsockname() reads it back.
  // accept() is never called: the system completes connections from the listen queue by itself, so
  // a client connects, sends its request and waits for a reply that does not come.
  SilentPort() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd_, 8);
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    // The port comes back in network byte order and has to be turned round before it is put into
    // an address.
    port_ = ntohs(addr.sin_port);
  }
  ~SilentPort() { ::close(fd_); }
  std::string host() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// Fixture with a loopback server that offers four photos in two sizes, and helpers that present
// the gallery and look at its pages.
class PhotoGalleryTest : public testsupport::ScreenTest {
 protected:
  void SetUp() override {
    // Emptied before each test, or a picture stored by an earlier one would be read from disk and
    // upset the request counts.
    WSDownloadCache::getInstance()->reset();
    for (int i = 0; i < 4; ++i) {
      const std::string base = "/g/" + std::to_string(i);
      api.routes.add("GET", base + "/full.png",
                     {200, postdetailtest::solidPng(kColours[i], 320), {{"Content-Type", "image/png"}}});
      // The thumbnail has the same colour as the full picture, so a colour check tells which photo
      // is shown but not which size.
      api.routes.add("GET", base + "/thumb.png",
                     {200, postdetailtest::solidPng(kColours[i], 60), {{"Content-Type", "image/png"}}});
    }
  }
  // Full screen hides the status bar for the whole application, so it is brought back for the next
  // test.
  void TearDown() override { ui::Application::shared().setStatusBarHidden(false); }
  std::shared_ptr<PhotoScrollingViewController> open(const std::shared_ptr<Source>& source, long initial = 0) {
    auto gallery = PhotoScrollingViewController::initWithPhotoSource(source, initial);
    // Set before the gallery is presented, so that its bars are built with deleting allowed.
    gallery->supportDelete = true;
    // Presented over a screen, so its own top bar is the one shown.
    host.open<postdetailtest::HostScreen>();
    host.navigationController()->presentViewController(gallery, false);
    host.settle();
    return gallery;
  }
  std::string fullUrl(int photo) const { return "http://" + api.host() + "/g/" + std::to_string(photo) + "/full.png"; }
  // A page has an activity view only while it loads, so its absence means that loading has ended,
  // whether or not a picture came.
  bool spinning(const PhotoScrollingViewController& gallery, size_t page) const {
    return gallery.photoViewsArray()[page]->activity() != nullptr;
  }
};

TEST_F(PhotoGalleryTest, NoPhotosLeaveNoPagesAndBothArrowsOff) {
  auto source = std::make_shared<Source>(std::vector<int>{}, api.host());
  auto gallery = open(source);
  EXPECT_EQ(gallery->currentIndex(), -1);
  EXPECT_TRUE(gallery->photoViewsArray().empty());
  // With no photos there is no "i / n" to show and the title stays as it was.
  EXPECT_EQ(gallery->naviTitleLabel()->text(), "photo");
  EXPECT_FALSE(gallery->prevButton()->isEnabled());
  EXPECT_FALSE(gallery->nextButton()->isEnabled());
  EXPECT_TRUE(api.requests().empty());
}

TEST_F(PhotoGalleryTest, OpensOnTheLastPhotoReadsTheCacheAndStoresDownloads) {
  // Photo 2's full picture is in the file cache already.
  const std::string png = postdetailtest::solidPng(kColours[2], 320);
  // Stored under the same address the gallery will ask for; it has to be there before the gallery
  // opens, as neighbouring pages may load at once.
  WSDownloadCache::getInstance()->saveDataHeadersForUrl(fnd::Bytes(png.begin(), png.end()), fnd::Value(), fullUrl(2));
  auto source = std::make_shared<Source>(std::vector<int>{0, 1, 2, 3}, api.host());
  // Index 9 with four photos is brought down to 3, which reads "4 / 4" in the title because the
  // title counts from 1.
  auto gallery = open(source, 9);
  EXPECT_EQ(gallery->currentIndex(), 3) << "an index past the end shows the last photo";
  EXPECT_EQ(gallery->naviTitleLabel()->text(), "4 / 4");
  EXPECT_TRUE(gallery->prevButton()->isEnabled());
  EXPECT_FALSE(gallery->nextButton()->isEnabled());
  ASSERT_TRUE(host.waitFor([&] { return !spinning(*gallery, 3); }));
  // The spinner goes when loading ends; this extra wait lets the picture settle on the page before
  // the shot is taken.
  host.waitFor([] { return false; }, 0.5);
  auto shot = host.render();
  shot.write("gallery");
  EXPECT_TRUE(shot.isNear({187, 333}, kColours[3], 8)) << std::hex << shot.rgbaAt({187, 333});
  // White drawn at the bars' 0.7 opacity over black: a light grey.
  const auto white = [](uint32_t c) { return testsupport::pixels::red(c) > 140 && testsupport::pixels::blue(c) > 140; };
  EXPECT_GT(shot.countWhere({137, 20, 100, 44}, white), 20u) << "the white title on the dark top bar";
  EXPECT_GT(shot.countWhere({0, 20, 60, 44}, white), 10u) << "the back arrow";
  EXPECT_EQ(shot.countWhere({0, 80, 375, 100}, white), 0u) << "nothing white under the bar";
  EXPECT_GT(shot.countWhere({0, 627, 187, 40}, white), 10u) << "the previous arrow in the left half";
  EXPECT_GT(shot.countWhere({188, 627, 187, 40}, white), 10u) << "the next arrow in the right half";

  // The downloaded picture is stored under the MD5 of its address.
  EXPECT_EQ(api.requestsTo("/g/3/full.png"), 1u);
  // The expected name is worked out by the md5sum tool and not by the client's own code. The line
  // end is stripped first, so only the address is hashed.
  const auto names = postdetailtest::pythonLines(
      "import sys,subprocess\n"
      "for line in sys.stdin:\n"
      "  "
      "print(subprocess.run(['md5sum'],input=line.strip().encode(),capture_output=True).stdout.decode().split()[0])\n",
      {fullUrl(3)});
  ASSERT_EQ(names.size(), 1u);
  const std::string stored = WSDownloadCache::getInstance()->cachePathWithUrlResource(fullUrl(3), true);
  // Only the last part of the path is compared, since the folder is the cache's own affair.
  EXPECT_EQ(stored.substr(stored.rfind('/') + 1), names[0]);
  EXPECT_TRUE(fnd::FileManager::fileExists(stored));

  // Back one page: photo 2 comes from the file cache with no request.
  host.driver().tapView(*gallery->toolBar()->itemViews()[0]);
  EXPECT_EQ(gallery->currentIndex(), 2);
  EXPECT_EQ(gallery->naviTitleLabel()->text(), "3 / 4");
  ASSERT_TRUE(host.waitFor([&] { return !spinning(*gallery, 2); }));
  host.waitFor([] { return false; }, 0.5);
  auto back = host.render();
  EXPECT_TRUE(back.isNear({187, 333}, kColours[2], 8)) << std::hex << back.rgbaAt({187, 333});
  // The server would have answered, so a count of zero shows that the stored copy was used.
  EXPECT_EQ(api.requestsTo("/g/2/full.png"), 0u);
  EXPECT_TRUE(gallery->nextButton()->isEnabled());
}

TEST_F(PhotoGalleryTest, ATapTogglesTheBarsButNotWhileScrollingOrAfterTheScreenWent) {
  auto source = std::make_shared<Source>(std::vector<int>{0, 1}, api.host());
  auto gallery = open(source);
  host.waitFor([] { return false; }, 1);
  host.driver().tap({187, 333});
  // A little longer than the 0.2 s the bars take, so their opacity has reached its end value.
  host.waitFor([] { return false; }, 0.3);
  EXPECT_TRUE(gallery->isFullscreen());
  EXPECT_TRUE(ui::Application::shared().isStatusBarHidden());
  EXPECT_DOUBLE_EQ(gallery->toolBar()->alpha(), 0);
  EXPECT_DOUBLE_EQ(gallery->naviBar()->alpha(), 0);
  host.waitFor([] { return false; }, 1);
  host.driver().tap({187, 333});
  host.waitFor([] { return false; }, 0.3);
  EXPECT_FALSE(gallery->isFullscreen());
  EXPECT_DOUBLE_EQ(gallery->toolBar()->alpha(), PhotoScrollingViewController::kBarsAlpha);

  // The delegate methods are called directly to put the gallery in the scrolling state without a
  // real drag.
  gallery->scrollViewDidScroll(*gallery->scrollView());
  gallery->didTapPhotoView(*gallery->photoViewsArray()[0]);
  EXPECT_FALSE(gallery->isFullscreen()) << "ignored while scrolling";
  // Ends the scrolling state first, so that the next tap can only be ignored because the screen is
  // going.
  gallery->scrollViewDidEndDecelerating(*gallery->scrollView());
  gallery->viewWillDisappear(false);
  gallery->didTapPhotoView(*gallery->photoViewsArray()[0]);
  EXPECT_FALSE(gallery->isFullscreen()) << "ignored once the screen is going";
}

TEST_F(PhotoGalleryTest, DeletingTheFirstALaterAndTheOnlyPhoto) {
  auto source = std::make_shared<Source>(std::vector<int>{0, 1, 2, 3}, api.host());
  auto gallery = open(source);
  // Deleting page 0 of {0, 1, 2, 3} leaves {1, 2, 3}. There is no page before it, so the index
  // stays 0.
  gallery->delButtonPressed();
  EXPECT_EQ(source->deleted, std::vector<int>{0});
  EXPECT_EQ(gallery->currentIndex(), 0) << "the new first photo";
  EXPECT_EQ(gallery->photoViewsArray().size(), 3u);
  EXPECT_EQ(gallery->naviTitleLabel()->text(), "1 / 3");

  // Page 2 is now photo 3. Deleting it leaves {1, 2} and moves to page 2 - 1 = 1, titled "2 / 2".
  gallery->gotoImageByIndexAnimated(2, false);
  gallery->delButtonPressed();
  EXPECT_EQ(source->deleted, (std::vector<int>{0, 3}));
  EXPECT_EQ(gallery->currentIndex(), 1) << "photo k - 1";
  EXPECT_EQ(gallery->naviTitleLabel()->text(), "2 / 2");

  // The source is cut to one photo behind the gallery's back, so it has to reload before its pages
  // agree with the source again.
  source->photos = {2};
  gallery->reloadGalleryWithIndex(0);
  ASSERT_TRUE(gallery->deleteButton());
  // With no photo left to show, the gallery tells its source and closes.
  gallery->delButtonPressed();
  EXPECT_EQ(source->dismissals, std::vector<bool>{true});
  EXPECT_TRUE(gallery->photoViewsArray().empty());
  host.waitFor([] { return false; }, 1);
  EXPECT_FALSE(host.navigationController()->presentedViewController()) << "the gallery closed";
}

TEST_F(PhotoGalleryTest, AHangingDownloadLosesItsSpinnerAfterTenSeconds) {
  // Declared before the gallery, so the port is still open when the gallery is destroyed.
  SilentPort silent;
  auto source = std::make_shared<Source>(std::vector<int>{0}, api.host());
  source->hangingHost = silent.host();
  auto gallery = open(source);
  // The connection stays open: the clock has to move while it is in flight.
  const fnd::RunLoop::RunOptions moveOn{.advanceWhileBusy = true};
  const double start = time.now();
  // Both limits are checked: still spinning after 9 s, stopped before 10.5 s. The times are those
  // of the test's clock, not real waiting.
  fnd::RunLoop::main().runUntil([&] { return time.now() >= start + 9; }, 20, moveOn);
  EXPECT_TRUE(spinning(*gallery, 0));
  EXPECT_TRUE(fnd::RunLoop::main().runUntil([&] { return !spinning(*gallery, 0); }, 20, moveOn));
  EXPECT_LT(time.now() - start, 10.5);
  EXPECT_FALSE(gallery->photoViewsArray()[0]->imageView()->image() == nullptr) << "the placeholder stays";
}

TEST_F(PhotoGalleryTest, LocalModeShowsItsImagesAndLoadsNothing) {
  auto source = std::make_shared<Source>(std::vector<int>{0, 1}, api.host());
  auto gallery = PhotoScrollingViewController::initWithPhotoSource(source);
  // The mode and its images are set before the gallery opens, because opening is what would start
  // the downloads.
  gallery->isLocalUIImages = true;
  // The source's first two photos have colours 0 and 1, the local images colours 1 and 2. Finding
  // colour 1 on the first page therefore shows that it came from the array and not from the
  // source.
  for (uint32_t colour : {kColours[1], kColours[2]}) {
    const std::string png = postdetailtest::solidPng(colour, 100);
    gallery->localUIImageArray.push_back(ui::Image::fromData(std::vector<uint8_t>(png.begin(), png.end())));
  }
  host.open(gallery);
  host.waitFor([] { return false; }, 0.5);
  EXPECT_TRUE(gallery->photoLoadersDictionary().empty());
  EXPECT_FALSE(spinning(*gallery, 0));
  EXPECT_TRUE(host.render().isNear({187, 333}, kColours[1], 8));
  gallery->next();
  host.waitFor([] { return false; }, 0.5);
  EXPECT_EQ(gallery->currentIndex(), 1);
  // One page is as wide as the screen, 375 points, so page 1 starts there.
  EXPECT_DOUBLE_EQ(gallery->scrollView()->contentOffset().x, 375);
  auto shot = host.render();
  EXPECT_TRUE(shot.isNear({187, 333}, kColours[2], 8)) << std::hex << shot.rgbaAt({187, 333});
  EXPECT_TRUE(api.requests().empty());
}

}  // namespace
