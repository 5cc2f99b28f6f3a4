// The navigation controller's floating now-playing button as a person sees it:
// the playing post's picture, downloaded from the loopback API, round inside a
// white ring, with the six red bars over it; around the circle the screen
// shows through.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVImageItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Media/Player/QVFeedPlayingPlaceHolder.h"
#include "Class/RUXI-Common/Media/Player/QVMusicWaveView.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-Common/Media/Player/UINavigationController+MusicWave.h"
#include "Platform/Foundation/Json.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Window.h"
#include "tests/support/client/ScreenTest.h"

namespace {

using NowPlayingButtonTest = testsupport::ScreenTest;

// A screen of the kit that wants the floating button.
class NowPlayingScreen : public QVRXBaseViewController {
 public:
  NowPlayingScreen() { setSupportMusicWave(true); }
};

constexpr uint8_t kNowPlayingR = 30, kNowPlayingG = 140, kNowPlayingB = 200;

std::string nowPlayingPicturePng() {
  constexpr int kSide = 106;
  std::vector<uint32_t> px(kSide * kSide, 0xFF000000u | kNowPlayingR << 16 | kNowPlayingG << 8 | kNowPlayingB);
  auto png = ui::Image::fromPixels(kSide, kSide, px)->pngData();
  return std::string(png.begin(), png.end());
}

bool nowPlayingNear(uint32_t rgba, int r, int g, int b, int tolerance) {
  using namespace testsupport::pixels;
  return std::abs(red(rgba) - r) <= tolerance && std::abs(green(rgba) - g) <= tolerance &&
         std::abs(blue(rgba) - b) <= tolerance;
}

}  // namespace

TEST_F(NowPlayingButtonTest, TheFloatingButtonIsThePlayingPostsRoundPictureInItsRingUnderTheBars) {
  api.routes.add("GET", "/img/p1.png", {200, nowPlayingPicturePng(), {{"Content-Type", "image/png"}}});
  auto screen = host.open<NowPlayingScreen>();
  auto wave = UINavigationControllerMusicWave::musicWaveView(*host.navigationController());
  ASSERT_NE(wave, nullptr);
  const ui::Rect box = wave->convertRectToView(wave->bounds(), host.windowRef().get());
  EXPECT_EQ(box, (ui::Rect{375 - 70, 667 - 75, 60, 60}));
  auto before = host.render();

  auto post = std::make_shared<QVPostItem>();
  post->setImageItem(QVImageItem::imageItemWithDict(
      fnd::parseJson(R"({"urlPattern": "http://)" + api.host() + R"(/img/p1.png?w={w}&h={h}"})")));
  QVTFeedPlayer::getInstance()->playObject(std::make_shared<QVFeedPlayingPlaceHolder>(post));
  ASSERT_TRUE(host.waitFor([&] { return wave->imageView()->imageDidLoad(); }));
  EXPECT_FALSE(wave->isHidden());
  EXPECT_TRUE(wave->isAnimating());
  // The picture asked at the circle's size: 53 points, 106 pixels.
  EXPECT_EQ(api.requestsTo("/img/p1.png"), 1u);
  EXPECT_EQ(wave->imageUrl(), "http://" + api.host() + "/img/p1.png?w=106&h=106");

  auto picture = host.render();
  picture.write("now-playing");
  auto at = [&](double x, double y) { return picture.rgbaAt({box.x() + x, box.y() + y}); };
  // Outside the ring, in the box's corners, the screen is as it was.
  for (ui::Point corner : {ui::Point{1, 1}, ui::Point{58.5, 1}, ui::Point{1, 58.5}, ui::Point{58.5, 58.5}})
    EXPECT_EQ(at(corner.x, corner.y), before.rgbaAt({box.x() + corner.x, box.y() + corner.y}))
        << corner.x << "," << corner.y;
  // The white ring between the edge and the picture, on all four sides.
  for (ui::Point ring : {ui::Point{2.5, 30}, ui::Point{57.5, 30}, ui::Point{30, 2.5}, ui::Point{30, 57.5}})
    EXPECT_TRUE(nowPlayingNear(at(ring.x, ring.y), 255, 255, 255, 3))
        << ring.x << "," << ring.y << std::hex << " " << at(ring.x, ring.y);
  // The picture fills the circle: its own colour in the middle, left of and
  // above the bars, a little shaded at its edge.
  for (ui::Point inside : {ui::Point{14, 30}, ui::Point{30, 14}, ui::Point{46, 30}, ui::Point{30, 46}})
    EXPECT_TRUE(nowPlayingNear(at(inside.x, inside.y), kNowPlayingR, kNowPlayingG, kNowPlayingB, 3))
        << inside.x << "," << inside.y << std::hex << " " << at(inside.x, inside.y);
  uint32_t edge = at(30, 4.75);
  EXPECT_LT(testsupport::pixels::blue(edge), kNowPlayingB - 10) << std::hex << edge;
  EXPECT_GT(testsupport::pixels::blue(edge), kNowPlayingB / 2) << std::hex << edge;
  // The bars: red from the baseline (y 40) up to their heights, the picture above.
  const double heights[6] = {7, 16, 12, 7, 16, 12};
  for (int i = 0; i < 6; ++i) {
    double x = 22.5 + 3 * i + 0.5;
    EXPECT_TRUE(nowPlayingNear(at(x, 39.75), 218, 55, 42, 3)) << "bar " << i << " at its foot";
    EXPECT_TRUE(nowPlayingNear(at(x, 40.25 - heights[i]), 218, 55, 42, 3)) << "bar " << i << " at its top";
    EXPECT_TRUE(nowPlayingNear(at(x, 39.25 - heights[i]), kNowPlayingR, kNowPlayingG, kNowPlayingB, 3))
        << "above bar " << i;
    EXPECT_TRUE(nowPlayingNear(at(x + 1.5, 36), kNowPlayingR, kNowPlayingG, kNowPlayingB, 3)) << "between bars " << i;
  }
}
