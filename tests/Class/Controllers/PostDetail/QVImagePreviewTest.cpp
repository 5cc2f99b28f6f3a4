// The two full-screen picture previews. The preview button: which picture it
// shows first by what the cache holds (large at once, small at once then the
// large without a blank moment, else the small one downloaded), the caller's
// left button disabled only while the button form shows, the logo's place by
// screen height, and what is drawn. The shared viewer: the spinner while the
// picture loads, the picture drawn full screen over black, a second request
// ignored while it shows, a tap or the background closing it with a fresh
// container next time, and the long press saving the cached picture into the
// album (checked by an outside decoder), saying it is still downloading, or
// saying the save failed.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "Class/Controllers/PostDetail/QVImageViewer.h"
#include "Class/Controllers/PostDetail/QVPreviewImageButton.h"
#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Class/RUXI-Common/Images/HJImageView.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-network/NQ/NQDownloadCache+VyTools.h"
#include "Class/RUXI-network/WebServicesCore/WSDownloadCache.h"
#include "Platform/Foundation/URL.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Services/PhotoLibrary.h"
#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "tests/Class/Controllers/PostDetail/PostDetailTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/client/ScreenTest.h"
#include "tests/support/client/DrawnToast.h"

namespace {

constexpr uint32_t kLarge = 0xC03020;
constexpr uint32_t kSmall = 0x2060D0;

class ImagePreviewTest : public testsupport::ScreenTest {
 protected:
  void SetUp() override {
    WSDownloadCache::getInstance()->reset();
    TZAlertCenter::resetForTesting();
    api.routes.add("GET", "/big.png", {200, postdetailtest::solidPng(kLarge, 320), {{"Content-Type", "image/png"}}});
    api.routes.add("GET", "/small.png", {200, postdetailtest::solidPng(kSmall, 70), {{"Content-Type", "image/png"}}});
    screen = host.open<postdetailtest::HostScreen>();
    screen->navigationItem()->setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(
        "返回", ui::BarButtonItemStyle::Plain, nullptr, "back:", [](const fnd::ObjectRef&) {}));
    avatar = std::make_shared<ui::View>(ui::Rect{20, 100, 60, 60});
    screen->view()->addSubview(avatar);
    host.settle();
  }
  void TearDown() override {
    QVImageViewer::getInstance()->resetForTesting();
    ui::Application::shared().setStatusBarHidden(false);
    TZAlertCenter::resetForTesting();
  }
  std::string url(const std::string& path) const { return "http://" + api.host() + path; }
  // Loads the address the way a list row does, which leaves it in the response cache.
  void prefetch(const std::string& path) {
    auto view = std::make_shared<QVTImageView>(ui::Rect{0, 0, 10, 10});
    screen->view()->addSubview(view);
    view->loadImageWithImageUrl(url(path));
    ASSERT_TRUE(host.waitFor([&] { return view->image() != nullptr; }));
    view->removeFromSuperview();
  }
  std::shared_ptr<QVPreviewImageButton> openButton(const std::optional<std::string>& big,
                                                   const std::optional<std::string>& small) {
    auto preview = QVPreviewImageButton::initWithFrame(host.window().bounds());
    host.window().addSubview(preview);
    preview->startAnimationWithButtonImageUrlBiggerImageUrlSmallerCaller(avatar, big, small, screen);
    return preview;
  }
  // The picture's middle pixel as 0xRRGGBB; all ones for no picture.
  static uint32_t rgbOf(const ui::ImageRef& image) {
    if (!image) return 0xFFFFFFFF;
    return image->rgbaAt(image->pixelWidth() / 2, image->pixelHeight() / 2) >> 8;
  }
  // Both pictures out of the response cache.
  void forgetPictures() {
    for (const char* path : {"/big.png", "/small.png"})
      NQDownloadCacheVyTools::removeCachedDataForURL(*fnd::URL::parse(url(path)));
  }

  std::shared_ptr<postdetailtest::HostScreen> screen;
  std::shared_ptr<ui::View> avatar;
};

TEST_F(ImagePreviewTest, TheButtonShowsWhatTheCacheHoldsAndFetchesTheRest) {
  struct Case {
    const char* name;
    std::vector<std::string> cached;
    uint32_t shownAtOnce;  // 0: nothing at once
    uint32_t shownLast;
    size_t bigRequests, smallRequests;  // made by the preview
  };
  const std::vector<Case> cases = {
      {"large cached", {"/big.png", "/small.png"}, kLarge, kLarge, 0, 0},
      {"small cached", {"/small.png"}, kSmall, kLarge, 1, 0},
      {"nothing cached", {}, 0, kSmall, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    forgetPictures();
    for (const auto& path : c.cached) prefetch(path);
    const size_t bigBefore = api.requestsTo("/big.png"), smallBefore = api.requestsTo("/small.png");
    auto preview = openButton(url("/big.png"), url("/small.png"));
    auto picture = preview->previewImageView();
    ASSERT_TRUE(picture);
    if (c.shownAtOnce) {
      EXPECT_EQ(rgbOf(picture->image()), c.shownAtOnce) << std::hex << rgbOf(picture->image());
    } else {
      EXPECT_FALSE(picture->image());
    }
    // Once something shows, the picture never goes blank on the way to the last one.
    bool blank = false;
    ASSERT_TRUE(host.waitFor([&] {
      if (c.shownAtOnce && !picture->image()) blank = true;
      return rgbOf(picture->image()) == c.shownLast;
    }));
    EXPECT_FALSE(blank);
    host.waitFor([] { return false; }, 0.5);
    EXPECT_EQ(api.requestsTo("/big.png") - bigBefore, c.bigRequests);
    EXPECT_EQ(api.requestsTo("/small.png") - smallBefore, c.smallRequests);
    preview->dismissFullscreen();
    host.waitFor([] { return false; }, 0.5);
  }
}

TEST_F(ImagePreviewTest, TheButtonGrowsFromTheTappedViewDrawsTheLogoAndClosesOnATap) {
  prefetch("/big.png");
  auto left = screen->navigationItem()->leftBarButtonItem();
  auto preview = openButton(url("/big.png"), url("/small.png"));
  EXPECT_FALSE(left->isEnabled()) << "the caller cannot go back while the preview shows";
  EXPECT_TRUE(ui::Application::shared().isStatusBarHidden());
  host.waitFor([] { return false; }, 0.5);
  ASSERT_TRUE(preview->shown());
  EXPECT_EQ(preview->previewImageView()->frame(), (ui::Rect{0, 667.0 / 2 - 375.0 / 2, 375, 375}));
  auto shot = host.render();
  shot.write("preview_button");
  EXPECT_TRUE(shot.isNear({187, 333}, kLarge, 8)) << std::hex << shot.rgbaAt({187, 333});
  EXPECT_TRUE(shot.isNear({187, 60}, 0x000000, 8)) << std::hex << shot.rgbaAt({187, 60});
  const ui::Rect logo = preview->logoView()->frame();
  EXPECT_DOUBLE_EQ(logo.y(), QVPreviewImageButton::logoTopForScreenHeightLogoHeight(
                                 667, preview->logoView()->image()->size().height));
  EXPECT_GT(shot.countWhere(logo, [](uint32_t c) { return testsupport::pixels::red(c) > 60; }), 20u)
      << "the logo on the black band";

  host.driver().tap({187, 60});
  EXPECT_FALSE(left->isEnabled()) << "until the close animation ends";
  host.waitFor([] { return false; }, 0.5);
  EXPECT_EQ(preview->superview(), nullptr);
  EXPECT_TRUE(left->isEnabled());
  EXPECT_FALSE(ui::Application::shared().isStatusBarHidden());
  auto after = host.render();
  EXPECT_FALSE(after.isNear({187, 60}, 0x000000, 8)) << "the screen under it shows again";

  // The image-view form leaves the caller's button alone.
  auto second = QVPreviewImageButton::initWithFrame(host.window().bounds());
  host.window().addSubview(second);
  second->startAnimationWithImageViewImageUrlCaller(avatar, url("/big.png"), screen);
  EXPECT_TRUE(left->isEnabled());
  EXPECT_TRUE(second->previewImageView()->image()) << "cached: shown at once";
  second->dismissFullscreen();
  host.waitFor([] { return false; }, 0.5);
  EXPECT_EQ(second->superview(), nullptr);
}

TEST_F(ImagePreviewTest, TheLogoSitsHigherOnTallerScreens) {
  struct Case {
    double screen, logo, top;
  };
  for (const auto& c : std::vector<Case>{{480, 40, 412}, {481, 40, 393}, {568, 50, 458}, {667, 30, 601}}) {
    EXPECT_DOUBLE_EQ(QVPreviewImageButton::logoTopForScreenHeightLogoHeight(c.screen, c.logo), c.top)
        << c.screen << " " << c.logo;
  }
}

TEST_F(ImagePreviewTest, TheViewerShowsThePictureFullScreenAndIgnoresASecondRequest) {
  auto viewer = QVImageViewer::getInstance();
  const ui::Rect start{20, 300, 60, 60};
  viewer->viewFullScreenImageWithImageUrlPlaceHolderImageStartFrameEndFrameAnimated(url("/big.png"), nullptr, start,
                                                                                    host.window().bounds(), true);
  ASSERT_TRUE(viewer->showing());
  auto container = viewer->containerView();
  EXPECT_EQ(container->tag(), QVImageViewer::kContainerTag);
  EXPECT_EQ(host.window().viewWithTag(QVImageViewer::kContainerTag), container);
  EXPECT_TRUE(viewer->spinner()->isAnimating()) << "not cached yet";
  EXPECT_FALSE(viewer->imageView()->image()) << "the picture starts empty";

  viewer->viewFullScreenImageWithImageUrlPlaceHolderImageStartFrameEndFrameAnimated(url("/small.png"), nullptr, start,
                                                                                    host.window().bounds(), true);
  EXPECT_EQ(viewer->imageUrl(), url("/big.png")) << "a second request while showing is ignored";
  EXPECT_EQ(viewer->containerView(), container);

  ASSERT_TRUE(host.waitFor([&] { return viewer->imageView()->image() != nullptr; }));
  EXPECT_FALSE(viewer->spinner()->isAnimating());
  host.waitFor([] { return false; }, 0.5);
  auto shot = host.render();
  shot.write("image_viewer");
  // A square picture fitted into the window: full width, centred.
  EXPECT_TRUE(shot.isNear({187, 333}, kLarge, 8)) << std::hex << shot.rgbaAt({187, 333});
  EXPECT_TRUE(shot.isNear({5, 180}, kLarge, 8));
  EXPECT_TRUE(shot.isNear({187, 60}, 0x000000, 8)) << std::hex << shot.rgbaAt({187, 60});
  EXPECT_EQ(api.requestsTo("/small.png"), 0u);

  host.driver().tap({187, 60});
  EXPECT_TRUE(viewer->containerView()) << "kept until the close animation ends";
  host.waitFor([] { return false; }, 0.5);
  EXPECT_FALSE(viewer->showing());
  EXPECT_FALSE(viewer->containerView());
  EXPECT_EQ(host.window().viewWithTag(QVImageViewer::kContainerTag), nullptr);
  EXPECT_FALSE(ui::Application::shared().isStatusBarHidden());

  // The next picture gets a fresh container; going to the background closes it.
  viewer->viewFullScreenImageWithImageUrlPlaceHolderImageStartFrameEndFrameAnimated(url("/small.png"), nullptr, start,
                                                                                    host.window().bounds(), true);
  ASSERT_TRUE(viewer->showing());
  EXPECT_NE(viewer->containerView(), container);
  EXPECT_EQ(viewer->imageUrl(), url("/small.png"));
  host.driver().enterBackground();
  host.waitFor([] { return false; }, 0.5);
  EXPECT_FALSE(viewer->showing());
  host.driver().enterForeground();
}

TEST_F(ImagePreviewTest, ALongPressSavesTheCachedPictureOrSaysWhyNot) {
  testsupport::TempDir pictures;
  svc::PhotoLibrary::setFolder(pictures.path());
  api.routes.add("GET", "/gone.png", {404, "missing", {{"Content-Type", "text/plain"}}});
  auto viewer = QVImageViewer::getInstance();

  // A picture that cannot load: the spinner stops over black, a long press says it is still downloading.
  viewer->viewFullScreenImageWithImageUrlPlaceHolderImageStartFrameEndFrameAnimated(
      url("/gone.png"), nullptr, {20, 300, 60, 60}, host.window().bounds(), true);
  ASSERT_TRUE(host.waitFor([&] { return !viewer->spinner()->isAnimating(); }));
  EXPECT_FALSE(viewer->imageView()->image());
  host.waitFor([] { return false; }, 0.5);
  EXPECT_TRUE(host.render().isNear({187, 333}, 0x000000, 8));
  host.driver().longPress({187, 333});
  ASSERT_TRUE(testsupport::toastReads(host, "正在下载清晰大图"));
  EXPECT_TRUE(svc::PhotoLibrary().assets().empty());
  host.driver().tap({187, 60});
  host.waitFor([] { return false; }, 1.5);
  EXPECT_FALSE(viewer->showing()) << "a failed picture still closes on a tap";

  // A loaded picture is saved as the album's newest photo.
  viewer->viewFullScreenImageWithImageUrlPlaceHolderImageStartFrameEndFrameAnimated(
      url("/big.png"), nullptr, {20, 300, 60, 60}, host.window().bounds(), true);
  ASSERT_TRUE(host.waitFor([&] { return viewer->imageView()->image() != nullptr; }));
  host.waitFor([] { return false; }, 1.5);
  host.driver().longPress({187, 333});
  ASSERT_TRUE(testsupport::toastReads(host, "已保存至手机相册"));
  auto assets = svc::PhotoLibrary().assets();
  ASSERT_EQ(assets.size(), 1u);
  const std::string saved = assets[0]->defaultRepresentation()->path();
  // The outside decoder reads the saved file as the 320-pixel red square.
  const auto lines = postdetailtest::pythonLines(
      "import sys,subprocess\n"
      "p=sys.stdin.readline().strip()\n"
      "out=subprocess.run(['convert',p,'-gravity','center','-crop','1x1+0+0','-format','%w %h %[fx:int(255*r)] "
      "%[fx:int(255*g)] %[fx:int(255*b)]','info:'],capture_output=True,text=True).stdout\n"
      "w=subprocess.run(['identify','-format','%w %h',p],capture_output=True,text=True).stdout\n"
      "print(w)\nprint(out.split(' ',2)[2])\n",
      {saved});
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "320 320");
  int r = 0, g = 0, b = 0;
  ASSERT_EQ(std::sscanf(lines[1].c_str(), "%d %d %d", &r, &g, &b), 3) << lines[1];
  EXPECT_NEAR(r, 0xC0, 6);
  EXPECT_NEAR(g, 0x30, 6);
  EXPECT_NEAR(b, 0x20, 6);

  // An album that cannot be written to: the user hears that the save failed.
  host.waitFor([] { return false; }, 1.5);
  const std::string blocked = pictures.file("not-a-folder");
  std::ofstream(blocked) << "a file where the album should be";
  svc::PhotoLibrary::setFolder(blocked);
  host.driver().longPress({187, 333});
  ASSERT_TRUE(testsupport::toastReads(host, "保存至手机相册失败"));
  svc::PhotoLibrary::setFolder("");
}

}  // namespace
