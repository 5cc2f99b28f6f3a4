// Small views placed as they are: avatars, lines and separators, blurred
// backdrops, the spinner, the drawn face, page controls, image touch areas.
#include <gtest/gtest.h>

#include <cmath>

#include "Class/Controllers/RUXI-Common/FaceView.h"
#include "Class/Controllers/RUXI-Common/HJBlurView.h"
#include "Class/Controllers/RUXI-Common/HJLineView.h"
#include "Class/Controllers/RUXI-Common/HJPageControl.h"
#include "Class/Controllers/RUXI-Common/HJSpinImageView.h"
#include "Class/Controllers/RUXI-Common/JXPageControl.h"
#include "Class/Controllers/RUXI-Common/QVAvatarView.h"
#include "Class/Controllers/RUXI-Common/QVBlurView.h"
#include "Class/Controllers/RUXI-Common/QVHorizontalSeparator.h"
#include "Class/Controllers/RUXI-Common/QVLineView.h"
#include "Class/Controllers/RUXI-Common/QVPageControl.h"
#include "Class/Controllers/RUXI-Common/UIImageView+HitTestEdgeInsets.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/PinchGestureRecognizer.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Toolbar.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIColor+Theme.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"
#include "tests/Class/Controllers/UIKit2b/ControlsTestSupport.h"

using controlstest::ControlsTest;
using themetest::near;

// An avatar can be built from a picture size alone or with a mask theme, a picture origin, a size
// and a marker type. The first form leaves the shadow mask out, the second creates it.
TEST_F(ControlsTest, AvatarPictureIsAFifthOfAPointShortAndItsMarkWaitsToBeShown) {
  auto avatar = std::make_shared<QVAvatarView>(ui::Rect{0, 0, 60, 60}, 45);
  // The width keeps the 45 asked for while the height loses 0.2, giving 44.8. The placeholder
  // behind it must have the same frame, or its colour would show past the picture's edge.
  EXPECT_EQ(avatar->avatarImageView()->frame(), (ui::Rect{0, 0, 45, 44.8}));
  EXPECT_EQ(avatar->backgroundView()->frame(), avatar->avatarImageView()->frame());
  EXPECT_TRUE(ui::colorsEqual(avatar->backgroundView()->backgroundColor(), UIColorTheme::imagePlaceholderColor()));
  EXPECT_FALSE(avatar->shadowMaskImageView());
  EXPECT_EQ(avatar->subviews().front(), avatar->backgroundView());
  EXPECT_EQ(avatar->subviews().back(), avatar->verifiedMarkerImageView());
  // A new avatar already has type 0, so the setter leaves the marker without any theme.
  avatar->setVerifiedMarkerType(0);  // the same type: nothing
  EXPECT_TRUE(UIViewTheme::themeType(*avatar->verifiedMarkerImageView()).empty());
  avatar->setVerifiedMarkerType(1);
  EXPECT_EQ(UIViewTheme::themeType(*avatar->verifiedMarkerImageView()),
            "|Root|Avatar|AvatarVerifiedMarkerImageViewMiddle");
  // Setting a type only themes and places the marker. Making it visible takes the separate
  // showVerifiedMarker call below.
  EXPECT_TRUE(avatar->verifiedMarkerImageView()->isHidden());
  // Its right and bottom edges 6 points past the picture's.
  EXPECT_DOUBLE_EQ(avatar->verifiedMarkerImageView()->frame().maxX(), 51);
  // Across, 45 + 6 = 51; down, the shorter picture gives 44.8 + 6 = 50.8.
  EXPECT_DOUBLE_EQ(avatar->verifiedMarkerImageView()->frame().maxY(), 50.8);
  avatar->showVerifiedMarker(true);
  EXPECT_FALSE(avatar->verifiedMarkerImageView()->isHidden());

  auto masked = std::make_shared<QVAvatarView>(
      ui::Rect{0, 0, 50, 50}, std::string("|Root|Avatar|AvatarMaskBorderlessMiniImageView"), ui::Point{2, 2}, 46, 2);
  // Fatal on purpose: the next line dereferences the mask.
  ASSERT_TRUE(masked->shadowMaskImageView());
  EXPECT_EQ(masked->shadowMaskImageView()->frame(), (ui::Rect{0, 0, 50, 50}));
  EXPECT_EQ(UIViewTheme::themeType(*masked->verifiedMarkerImageView()), "|Root|Avatar|AvatarSVerifiedMarkerImageView");
  EXPECT_DOUBLE_EQ(masked->verifiedMarkerImageView()->frame().maxX(), 53);
  auto verified = QVAvatarView::avatarWithVerifiedIcon({0, 0, 40, 40}, 40);
  EXPECT_EQ(verified->verifiedMarkerType(), 1u);
}

TEST_F(ControlsTest, LineViewsAndSeparators) {
  auto line = std::make_shared<QVLineView>(ui::Rect{0, 0, 100, 10});
  // The default line is half a point thick and lies on the bottom edge: 10 - 0.5 = 9.5.
  EXPECT_EQ(line->lineRect(), (ui::Rect{0, 9.5, 100, 0.5}));
  EXPECT_TRUE(ui::colorsEqual(line->lineColor(), UIColorRUXI::ruxiNavigationBarLineColor()));
  EXPECT_TRUE(ui::colorsEqual(line->backgroundColor(), ui::Color::whiteColor()));
  // The first colour is the background and the second the line. The line covers y 2 to 6, so the
  // sample at y 3 is red and the one at y 8 is black.
  auto hj = std::make_shared<HJLineView>(ui::Rect{0, 0, 100, 10}, ui::Color::blackColor(), ui::Color::redColor(),
                                         ui::Rect{0, 2, 100, 4});
  auto shot = controlstest::paint(*hj);
  EXPECT_TRUE(near(shot->rgbaAt(50, 3), 255, 0, 0));
  EXPECT_TRUE(near(shot->rgbaAt(50, 8), 0, 0, 0));
  EXPECT_TRUE(
      ui::colorsEqual(std::make_shared<HJLineView>(ui::Rect{0, 0, 1, 1})->lineColor(), ui::Color::lightGrayColor()));

  auto sep = QVHorizontalSeparator::separatorWithWidth(320);
  EXPECT_EQ(sep->frame(), (ui::Rect{0, 0, 320, 1}));
  EXPECT_EQ(UIViewTheme::themeType(*sep), "|Root|TableView|SeperatorLightImageView");
  // The origin is rounded to whole points, 10.4 to 10 and 20.6 to 21, and the last argument picks
  // the dark theme.
  auto dark = QVHorizontalSeparator::separatorWithOrigin({10.4, 20.6}, 100, true);
  EXPECT_EQ(dark->frame(), (ui::Rect{10, 21, 100, 1}));
  EXPECT_EQ(UIViewTheme::themeType(*dark), "|Root|CommonView|SinglePixelDarkSeparatorDot");
}

TEST_F(ControlsTest, BlurViewsKeepAToolbarTheirSize) {
  auto blur = std::make_shared<QVBlurView>(ui::Rect{0, 0, 100, 50});
  EXPECT_TRUE(blur->clipsToBounds());
  // The constructor adds no subview, so the toolbar's size is only checked once the view is in a
  // window and has settled.
  EXPECT_TRUE(blur->subviews().empty());
  window->addSubview(blur);
  blur->setFrame({0, 0, 200, 80});
  ui::TestDriver::settle();
  EXPECT_EQ(blur->toolbar()->frame(), (ui::Rect{0, 0, 200, 80}));
  auto hj = std::make_shared<HJBlurView>(ui::Rect{0, 0, 40, 40});
  hj->setBlurTintColor(ui::Color::redColor());
  // This view is never put in a window, so its layout is asked for by hand before the toolbar is
  // read.
  hj->layoutIfNeeded();
  EXPECT_TRUE(ui::colorsEqual(hj->toolbar()->barTintColor(), ui::Color::redColor()));
  auto shot = controlstest::paint(*hj);
  EXPECT_TRUE(near(shot->rgbaAt(20, 20), 255, 0, 0, 40));
}

TEST_F(ControlsTest, SpinnerAddsOneEndlessTurnAndStartsAgainAfterAStop) {
  auto spin = std::make_shared<HJSpinImageView>(ui::Rect{0, 0, 30, 30});
  EXPECT_EQ(spin->imageView()->contentMode(), ui::ContentMode::Center);
  spin->startSpinAnimation();
  // A second start while the animation runs must not stack another: the layer still has a single
  // key.
  spin->startSpinAnimation();
  EXPECT_EQ(spin->imageView()->layer().animationKeys().size(), 1u);
  // A borrowed pointer into the layer's animations. It is not used after stopSpinAnimation, which
  // removes the animation; the restart below looks it up again.
  const ui::LayerAnimation* a = spin->imageView()->layer().animationForKey("SpinAnimation");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->keyPath, "transform.rotation.z");
  EXPECT_EQ(a->duration, 3);
  // One full turn of 2 pi in 3 seconds is 120 degrees a second, and the negative repeat count
  // makes it go on without end.
  EXPECT_DOUBLE_EQ(a->toValue, 2 * M_PI);
  EXPECT_LT(a->repeatCount, 0);
  EXPECT_TRUE(spin->isAnimating());
  spin->stopSpinAnimation();
  EXPECT_FALSE(spin->isAnimating());
  EXPECT_FALSE(spin->imageView()->layer().animationForKey("SpinAnimation"));
  spin->startSpinAnimation();
  EXPECT_EQ(spin->imageView()->layer().animationForKey("SpinAnimation")->fromValue, 0);
  spin->setFrame({0, 0, 60, 20});
  EXPECT_EQ(spin->imageView()->frame(), (ui::Rect{0, 0, 60, 20}));
}

TEST_F(ControlsTest, FaceIsNineTenthsOfTheSmallerSideAndPinchesScaleIt) {
  auto face = std::make_shared<FaceView>(ui::Rect{0, 0, 100, 80});
  EXPECT_DOUBLE_EQ(face->scale(), 0.9);
  // The smaller side is 80, so the radius is 80 / 2 * 0.9 = 36.
  EXPECT_DOUBLE_EQ(face->faceRadius(), 36);
  auto shot = controlstest::paint(*face);
  // The circle's stroke crosses the middle row at x = 50 +- 36.
  EXPECT_GT(static_cast<int>(shot->rgbaAt(14, 40) & 0xFF), 60);
  // The low byte of the pixel is its alpha. The centre stays fully clear because the circle is
  // stroked, not filled.
  EXPECT_EQ(static_cast<int>(shot->rgbaAt(50, 40) & 0xFF), 0);
  face->setFrame({0, 0, 300, 300});
  window->addSubview(face);
  auto pinch = std::make_shared<ui::PinchGestureRecognizer>();
  // The handler captures plain pointers because the recognizer keeps the handler: a shared pointer
  // to the recognizer in its own handler would be a cycle that is never freed. Both objects are
  // locals of the test and outlive the pinch.
  FaceView* facePtr = face.get();
  ui::PinchGestureRecognizer* pinchPtr = pinch.get();
  pinch->addTarget(nullptr, "pinch:", [facePtr, pinchPtr](const fnd::ObjectRef&) { facePtr->pinch(*pinchPtr); });
  face->addGestureRecognizer(pinch);
  driver->pinch({150, 150}, 40, 80);
  // The fingers go from 40 to 80 apart, a factor of 2, so 0.9 becomes 1.8.
  EXPECT_NEAR(face->scale(), 1.8, 0.01);
  // The face puts the recognizer's scale back to 1 after taking it in, so each step multiplies
  // only by what is new. Without that, earlier steps would be counted again.
  EXPECT_DOUBLE_EQ(pinch->scale(), 1);
}

TEST_F(ControlsTest, PageControlImagesComeFromTheType) {
  auto q0 = std::make_shared<QVPageControl>(ui::Rect{0, 0, 100, 10}, 0);
  EXPECT_FALSE(q0->isUserInteractionEnabled());
  EXPECT_TRUE(q0->imagePageStateNormal());
  EXPECT_TRUE(q0->imagePageStateHighlighted());
  EXPECT_NE(q0->imagePageStateHighlighted(),
            std::make_shared<QVPageControl>(ui::Rect{}, 1)->imagePageStateHighlighted());
  // The images chosen by type are also the ones the control holds as its dots, so the two pairs
  // must stay the same objects.
  EXPECT_EQ(q0->dotImage(), q0->imagePageStateNormal());
  EXPECT_EQ(q0->currentDotImage(), q0->imagePageStateHighlighted());
  // Type 3 has no images of its own, and all the getters give null.
  auto three = std::make_shared<HJPageControl>(ui::Rect{0, 0, 100, 10}, 3);
  EXPECT_FALSE(three->imagePageStateNormal());
  EXPECT_FALSE(three->imagePageStateHighlighted());
  EXPECT_FALSE(three->dotImage());
  auto jx = std::make_shared<JXPageControl>(ui::Rect{0, 0, 100, 10}, 2u);
  EXPECT_EQ(jx->type(), 2);
  auto custom = ui::Image::filled({4, 4}, 1, 0, 0, 1);
  // An image set by hand replaces the one that came from the type.
  jx->setImagePageStateNormal(custom);
  EXPECT_EQ(jx->imagePageStateNormal(), custom);
}

TEST_F(ControlsTest, ImageViewTouchAreaGrowsWithNegativeInsets) {
  auto image = std::make_shared<ui::ImageView>(ui::Rect{100, 100, 40, 40});
  image->setUserInteractionEnabled(true);
  window->addSubview(image);
  EXPECT_EQ(UIImageViewHitTestEdgeInsets::hitTestEdgeInsets(*image), (ui::EdgeInsets{}));
  // The frame starts at x 100, so x 95 is 5 points outside it and misses while the insets are
  // zero.
  EXPECT_NE(window->hitTest({95, 120}, nullptr), image.get());
  // Negative insets push each edge outwards: the touch area now runs from 90 to 150 across, and x
  // 95 hits.
  UIImageViewHitTestEdgeInsets::setHitTestEdgeInsets(*image, {-10, -10, -10, -10});
  EXPECT_EQ(window->hitTest({95, 120}, nullptr), image.get());
  // These points are in the image view's own coordinates: -5 is x 95 in the window, while -11 lies
  // one point beyond the enlarged edge.
  EXPECT_TRUE(UIImageViewHitTestEdgeInsets::pointInsideWithEvent(*image, {-5, 20}, nullptr));
  EXPECT_FALSE(UIImageViewHitTestEdgeInsets::pointInsideWithEvent(*image, {-11, 20}, nullptr));
  image->setHidden(true);
  EXPECT_NE(window->hitTest({95, 120}, nullptr), image.get());
  // The point test itself answers no for a hidden view, even where the enlarged area would take
  // the point.
  EXPECT_FALSE(UIImageViewHitTestEdgeInsets::pointInsideWithEvent(*image, {-5, 20}, nullptr));
}
