// Progress views, the playback slider, the flat, custom and tile switches and
// the segmented control.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "Class/Controllers/RUXI-Common/HJFlatSwitch.h"
#include "Class/Controllers/RUXI-Common/QVCustomSwitch.h"
#include "Class/Controllers/RUXI-Common/QVFlatSwitch.h"
#include "Class/Controllers/RUXI-Common/QVProgressBar.h"
#include "Class/Controllers/RUXI-Common/QVProgressView.h"
#include "Class/Controllers/RUXI-Common/QVSegmentedControl.h"
#include "Class/Controllers/RUXI-Common/QVSimpleProgressView.h"
#include "Class/Controllers/RUXI-Common/QVSlider.h"
#include "Class/Controllers/RUXI-Common/QVSwitchView.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/UI/Label.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Animation.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/PanGestureRecognizer.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "tests/Class/Controllers/UIKit2b/ControlsTestSupport.h"
#include "tests/support/TestSupport.h"

using controlstest::ControlsTest;
using controlstest::EventCounter;
using themetest::near;

// Checks the value controls at two levels: the progress views are painted at scale 1 and single
// pixels are read back, while the slider and the switches are put in the window and driven by
// touches. An event counter attached to a control shows when it reports a change, and the counts
// run on through a test, so each expected number includes the events before it. The flat switch
// cases are written once and run for both families. The custom switch needs images on disk, which
// its fixture writes before a switch is built. Waits on the run loop let an animation finish
// before frames are read or the next touch starts.
TEST_F(ControlsTest, ProgressViewClampsAndPaintsItsRedPartToTheFlooredWidth) {
  auto view = std::make_shared<QVProgressView>(ui::Rect{0, 0, 101, 4});
  EXPECT_TRUE(view->clipsToBounds());
  struct Case {
    double given, stored;
    int redColumns;
  };
  // The red width is the clamped progress times 101, rounded down: 0.5 gives 50.5 and so 50
  // columns, 0.999 gives 100.899 and so 100. Out-of-range values are clamped first, 1.7 to the
  // full 101 and -0.2 to none.
  for (const Case& c : {Case{1.7, 1, 101}, Case{-0.2, 0, 0}, Case{0.5, 0.5, 50}, Case{0.999, 0.999, 100}}) {
    SCOPED_TRACE(c.given);
    view->setProgress(c.given);
    // The exact comparison works because the value is kept in double precision; 0.999 passed
    // through a float would no longer be equal.
    EXPECT_EQ(view->progress(), c.stored);
    auto shot = controlstest::paint(*view);
    int red = 0;
    for (int x = 0; x < 101; ++x)
      if (near(shot->rgbaAt(x, 2), 218, 55, 42)) ++red;
    EXPECT_EQ(red, c.redColumns);
    // At full progress column 100 is red as well, so there is no rest to look at.
    if (c.redColumns < 101) {
      // The rest is black at alpha 0.2.
      uint32_t rest = shot->rgbaAt(100, 2);
      // The lowest byte of the pixel is its alpha, and 0.2 * 255 = 51; the tolerance of 2 leaves
      // room for rounding.
      EXPECT_NEAR(static_cast<int>(rest & 0xFF), 51, 2);
    }
  }
}

TEST_F(ControlsTest, ProgressBarKeepsItsRangeAndMapsItToTheFill) {
  auto bar = std::make_shared<QVProgressBar>(ui::Rect{0, 0, 203, 13});
  EXPECT_EQ(bar->minProgressValue(), 0);
  EXPECT_EQ(bar->maxProgressValue(), 1);
  EXPECT_TRUE(ui::colorsEqual(bar->emptyColor(), UIColorRUXI::ruxiDarkGrayColor()));
  EXPECT_TRUE(ui::colorsEqual(bar->innerColor(), UIColorRUXI::ruxiMainColor()));
  // Progress 0 still shows a full circle of the fill at the left end (the bar
  // is inset 1.5 on every side: height 10, circle 10 wide from x 1.5).
  auto shot = controlstest::paint(*bar);
  // x 6 lies inside the circle, which spans 1.5 to 11.5, while x 40 in the next check lies well
  // past it and shows the empty colour.
  EXPECT_TRUE(near(shot->rgbaAt(6, 6), 218, 55, 42));
  EXPECT_TRUE(near(shot->rgbaAt(40, 6), 161, 153, 146));

  bar->setProgress(0.4);
  ui::TestDriver::settle();
  // The first change has marked the bar for redrawing. The mark must be cleared here, or the check
  // below could not tell an old request from a new one.
  bar->clearNeedsDisplay();
  bar->setProgress(0.4);  // the same value: no redraw
  EXPECT_FALSE(bar->needsDisplay());
  bar->setProgress(0.41);
  EXPECT_TRUE(bar->needsDisplay());

  // Another range: clamped into it and mapped as (p - min) / (max - min).
  auto ranged = std::make_shared<QVProgressBar>(ui::Rect{0, 0, 100, 10}, 10, 30);
  struct Case {
    double given, stored, fraction;
  };
  // With the range 10 to 30, 15 maps to (15 - 10) / 20 = 0.25. 5 is raised to 10 and 99 lowered to
  // 30 before mapping, so the fraction stays within 0 and 1.
  for (const Case& c : {Case{5, 10, 0}, Case{15, 15, 0.25}, Case{30, 30, 1}, Case{99, 30, 1}}) {
    ranged->setProgress(c.given);
    EXPECT_EQ(ranged->progress(), c.stored);
    EXPECT_DOUBLE_EQ(ranged->filledFraction(), c.fraction);
  }
  // The last case left the bar at its maximum, so even x 90 must show the fill.
  auto full = controlstest::paint(*ranged);
  EXPECT_TRUE(near(full->rgbaAt(90, 5), 218, 55, 42));
}

TEST_F(ControlsTest, SimpleProgressViewClampsAndHasWhiteDefaults) {
  auto view = std::make_shared<QVSimpleProgressView>(ui::Rect{0, 0, 100, 16});
  EXPECT_TRUE(ui::colorsEqual(view->innerColor(), ui::Color::whiteColor()));
  EXPECT_TRUE(ui::colorsEqual(view->emptyColor(), ui::Color::clearColor()));
  view->setProgress(3);
  EXPECT_EQ(view->progress(), 1.0f);
  view->setProgress(-1);
  EXPECT_EQ(view->progress(), 0.0f);
  view->setBorderWidth(1);
  // The default empty colour is clear; an opaque black gives the unfilled half a pixel value that
  // can be checked. At 0.5 the two samples lie on either side of the middle, away from the border
  // and the ends.
  view->setEmptyColor(ui::Color::blackColor());
  view->setProgress(0.5);
  auto shot = controlstest::paint(*view);
  EXPECT_TRUE(near(shot->rgbaAt(20, 8), 255, 255, 255));  // filled half
  EXPECT_TRUE(near(shot->rgbaAt(75, 8), 0, 0, 0));        // empty half
}

TEST_F(ControlsTest, SliderWithAThumbDropsValuesWhileTheFingerIsDown) {
  auto slider = std::make_shared<QVSlider>(ui::Rect{20, 100, 200, 30});
  // The slider widens the frame it is given by 2 points on each side: x 20 - 2 = 18 and width 200
  // + 4 = 204.
  EXPECT_EQ(slider->frame(), (ui::Rect{18, 100, 204, 30}));
  EXPECT_EQ(slider->maximumValue(), 1);
  ASSERT_TRUE(slider->thumbImage());
  ASSERT_TRUE(slider->minimumTrackImage());
  EXPECT_EQ(slider->minimumTrackImage()->leftCapWidth(), 1);
  window->addSubview(slider);
  slider->setValue(0.3);
  EXPECT_DOUBLE_EQ(slider->value(), 0.3);
  // The thumb's place depends on the value and the track, so it is asked for and converted to
  // window coordinates, the ones the driver uses, instead of being written as a fixed point.
  ui::Rect thumb = slider->convertRectToView(slider->thumbRect(), nullptr);
  driver->touchDown(thumb.center());
  EXPECT_TRUE(slider->isDragging());
  slider->setValue(0.9);  // playback progress while dragging: lost
  // Checks only that 0.9 was not taken, because the touch on the thumb may itself set the value.
  EXPECT_NE(slider->value(), 0.9);
  driver->touchUp(thumb.center());
  EXPECT_FALSE(slider->isDragging());
  // The same value that was dropped during the drag is taken now, so lifting the finger has opened
  // the slider to updates again.
  slider->setValue(0.9);
  EXPECT_DOUBLE_EQ(slider->value(), 0.9);

  // Without a thumb the slider only shows progress.
  auto bare = std::make_shared<QVSlider>(ui::Rect{20, 200, 200, 30}, false);
  window->addSubview(bare);
  EXPECT_FALSE(bare->isUserInteractionEnabled());
  ASSERT_TRUE(bare->thumbImage());
  // Even without a visible thumb an image is set, one point in size; the slider is not left with a
  // null thumb image.
  EXPECT_EQ(bare->thumbImage()->size(), (ui::Size{1, 1}));
  bare->setValue(0.2);
  // This point is near the right end of the track. If the touch got through, the value would jump
  // far from 0.2.
  driver->tap({200, 215});
  EXPECT_DOUBLE_EQ(bare->value(), 0.2);
  EXPECT_FALSE(bare->isDragging());
}

// Both families' flat switches behave alike.
template <class Switch>
class FlatSwitchTest : public ControlsTest {};
using FlatSwitches = ::testing::Types<QVFlatSwitch, HJFlatSwitch>;
// Each typed test below is built once per type in the list. The test classes derive from a
// template, so inherited members such as the window and the driver have to be reached through
// this.
TYPED_TEST_SUITE(FlatSwitchTest, FlatSwitches);

TYPED_TEST(FlatSwitchTest, GeometryFromAnEmptyFrameAndWhileTouched) {
  auto sw = std::make_shared<TypeParam>();
  EXPECT_EQ(sw->frame(), (ui::Rect{0, 0, 50, 30}));
  EXPECT_TRUE(ui::colorsEqual(sw->shadowColor(), ui::Color::rgb(ui::divideSingle(161, 255), ui::divideSingle(153, 255),
                                                                ui::divideSingle(146, 255))));
  this->window->addSubview(sw);
  ui::TestDriver::settle();
  // The knob keeps a margin of 1 point: 30 - 2 = 28 in height and width.
  EXPECT_EQ(sw->knob()->frame(), (ui::Rect{1, 1, 28, 28}));
  sw->setOn(true);
  ui::TestDriver::settle();
  // On the right the same margin gives x = 50 - 28 - 1 = 21.
  EXPECT_EQ(sw->knob()->frame(), (ui::Rect{21, 1, 28, 28}));
  // While touched the knob is 5 points wider, towards the middle.
  this->driver->touchDown({40, 15});
  EXPECT_EQ(sw->knob()->frame().width(), 33);
  // The right edge stays at 49, so the extra 5 points go to the left: 50 - 33 - 1 = 16.
  EXPECT_EQ(sw->knob()->frame().x(), 16);
  // Read while the finger is still down, so the last record belongs to the press and not to the
  // release.
  EXPECT_EQ(ui::AnimationLog::records().back().duration, 0.3);
  EXPECT_TRUE(ui::AnimationLog::records().back().options & ui::AnimationOption::CurveEaseOut);
  this->driver->touchUp({40, 15});
  // Waits out the 0.3 s animation, so the frame checked next is the one at rest.
  fnd::RunLoop::main().runFor(0.3);
  EXPECT_FALSE(sw->isOn());
  EXPECT_EQ(sw->knob()->frame(), (ui::Rect{1, 1, 28, 28}));
  sw->setIsRounded(false);
  EXPECT_EQ(sw->knob()->layer().cornerRadius(), 2);
  EXPECT_EQ(sw->background()->layer().cornerRadius(), 2);
}

TYPED_TEST(FlatSwitchTest, TapTogglesDragBackKeepsAndCodeNeverReports) {
  auto sw = std::make_shared<TypeParam>(ui::Rect{100, 100, 50, 30});
  this->window->addSubview(sw);
  // Attached before any touch. Its counts keep adding up to the end of the test and are never set
  // back.
  EventCounter events(*sw, ui::ControlEvent::ValueChanged);
  this->driver->tap({110, 115});
  EXPECT_TRUE(sw->isOn());
  EXPECT_EQ(events[ui::ControlEvent::ValueChanged], 1);
  EXPECT_TRUE(ui::colorsEqual(sw->background()->backgroundColor(), sw->onTintColor()));
  fnd::RunLoop::main().runFor(0.3);

  // From on: over the left half, back to the right half, lifted: stays on, silent.
  this->driver->touchDown({140, 115});
  // The switch covers x 100 to 150, so its middle is 125. At 105 the shown value turns off
  // although no change has been reported yet.
  this->driver->touchMove({105, 115});
  EXPECT_FALSE(sw->currentVisualValue());
  this->driver->touchMove({145, 115});
  this->driver->touchUp({145, 115});
  // A finger that has crossed the middle and come back is no longer a tap: the release settles on
  // the half it is over, which is the side the switch started from.
  EXPECT_TRUE(sw->isOn());
  EXPECT_EQ(events[ui::ControlEvent::ValueChanged], 1);
  fnd::RunLoop::main().runFor(0.3);

  // From off: dragged right then back left: stays off and silent.
  sw->setOn(false);
  this->driver->touchDown({105, 115});
  this->driver->touchMove({145, 115});
  EXPECT_TRUE(sw->currentVisualValue());
  this->driver->touchMove({104, 115});
  this->driver->touchUp({104, 115});
  EXPECT_FALSE(sw->isOn());
  EXPECT_EQ(events[ui::ControlEvent::ValueChanged], 1);

  // A drag to the other side changes the value and reports once.
  this->driver->drag({105, 115}, {148, 115});
  EXPECT_TRUE(sw->isOn());
  EXPECT_EQ(events[ui::ControlEvent::ValueChanged], 2);

  sw->setOn(false);
  sw->setOn(true, true);
  // Neither the plain nor the animated change by code has added an event to the two made by touch.
  EXPECT_EQ(events[ui::ControlEvent::ValueChanged], 2);
}

TYPED_TEST(FlatSwitchTest, ColourSettersPaintOnlyTheStateTheyBelongTo) {
  auto sw = std::make_shared<TypeParam>();
  sw->setOn(true);
  sw->setInactiveColor(ui::Color::blueColor());  // on: the track keeps the tint
  EXPECT_TRUE(ui::colorsEqual(sw->background()->backgroundColor(), sw->onTintColor()));
  sw->setOnColor(ui::Color::redColor());
  EXPECT_TRUE(ui::colorsEqual(sw->onTintColor(), ui::Color::redColor()));
  // The switch is on, so a new on colour reaches the border at once as well as the stored tint.
  EXPECT_TRUE(ui::colorsEqual(sw->background()->layer().borderColor(), ui::Color::redColor()));
  sw->setOn(false);
  // The blue set while the switch was on was kept, and it appears as soon as the switch goes off.
  EXPECT_TRUE(ui::colorsEqual(sw->background()->backgroundColor(), ui::Color::blueColor()));
  sw->setBorderColor(ui::Color::greenColor());
  EXPECT_TRUE(ui::colorsEqual(sw->background()->layer().borderColor(), ui::Color::greenColor()));
  sw->setKnobColor(ui::Color::grayColor());
  EXPECT_TRUE(ui::colorsEqual(sw->knob()->backgroundColor(), ui::Color::grayColor()));
  sw->setActiveColor(ui::Color::yellowColor());  // only stored
  EXPECT_TRUE(ui::colorsEqual(sw->background()->backgroundColor(), ui::Color::blueColor()));
}

namespace {
// Writes a plain PNG of a size under the image root.
void writeSwitchImage(const std::string& root, const std::string& name, int w, int h) {
  auto image = ui::Image::filled({static_cast<double>(w), static_cast<double>(h)}, 0.5, 0.5, 0.5, 1);
  auto png = image->pngData();
  // A failed ASSERT returns from this helper only and SetUp goes on with the next image. It can be
  // used here because the function returns void.
  ASSERT_TRUE(fnd::FileManager::writeFile(root + "/" + name + ".png", png, true));
}
}  // namespace

// Fixture for the image-based switch. It writes two 30 by 30 knobs and three 80 by 30 strips to a
// temporary directory and makes that the image root, so the sizes tested below come from these
// files.
class CustomSwitchTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    root = std::make_unique<testsupport::TempDir>();
    writeSwitchImage(root->path(), "sw_on_knob", 30, 30);
    writeSwitchImage(root->path(), "sw_off_knob", 30, 30);
    writeSwitchImage(root->path(), "sw_on", 80, 30);
    writeSwitchImage(root->path(), "sw_off", 80, 30);
    writeSwitchImage(root->path(), "sw_border", 80, 30);
    // The root has to be in place before a switch is built, because the switch is given image
    // names and not images.
    ui::setImageResourceRoot(root->path());
  }
  // Builds a switch with a text for on and none for off, so one label exists and the other stays
  // null.
  std::shared_ptr<QVCustomSwitch> make() {
    return std::make_shared<QVCustomSwitch>("sw_on_knob", "sw_off_knob", "sw_on", "sw_off", "sw_border", "开",
                                            std::nullopt);
  }
  // Kept by the fixture instead of being local to SetUp, so the directory object lives on while
  // the tests build and use switches.
  std::unique_ptr<testsupport::TempDir> root;
};

TEST_F(CustomSwitchTest, ReleasesSettleAtTheHalfAndAlwaysReport) {
  auto sw = make();
  // The size comes from the 80 by 30 strip and the radius from half the 30-point knob, with no
  // frame given.
  EXPECT_EQ(sw->frame().size, (ui::Size{80, 30}));
  EXPECT_EQ(sw->radius(), 15);
  EXPECT_TRUE(sw->onTextLabel());
  EXPECT_FALSE(sw->offTextLabel());
  EXPECT_FALSE(sw->isOn());
  sw->setFrame({0, 100, 80, 30});
  window->addSubview(sw);
  ui::TestDriver::settle();
  EXPECT_TRUE(sw->onThumbImageView()->isHidden());  // not seen at rest when off
  EventCounter events(*sw, ui::ControlEvent::ValueChanged);
  // Free width 50; percent = (x - 15) / 50.
  struct Case {
    double releaseX;
    bool on;
  };
  // 40 gives (40 - 15) / 50 = 0.5, which is still off; 40.5 gives 0.51 and turns on. 5 and 79 fall
  // outside 0 to 1 and settle at the nearer end. The first release leaves the switch off as it
  // was, which is the case that reports without a change.
  for (const Case& c : {Case{40, false}, Case{40.5, true}, Case{5, false}, Case{79, true}}) {
    SCOPED_TRACE(c.releaseX);
    driver->touchDown({10, 115});
    driver->touchMove({c.releaseX, 115});
    driver->touchUp({c.releaseX, 115});
    EXPECT_EQ(sw->isOn(), c.on);
  }
  EXPECT_EQ(events[ui::ControlEvent::ValueChanged], 4);  // also when the value stayed
  // A plain tap toggles; the knob slides home in 0.2 s and the hidden strip goes.
  driver->tap({40, 115});
  // The last case of the loop left the switch on, so the toggle ends at off.
  EXPECT_FALSE(sw->isOn());
  EXPECT_EQ(events[ui::ControlEvent::ValueChanged], 5);
  EXPECT_EQ(ui::AnimationLog::records().back().duration, 0.2);
  // The off position and the hidden strip are the state at rest, reached only when the 0.2 s slide
  // is over.
  fnd::RunLoop::main().runFor(0.2);
  EXPECT_EQ(sw->knobImageView()->frame().x(), 0);
  EXPECT_TRUE(sw->onThumbImageView()->isHidden());
  EXPECT_FALSE(sw->offThumbImageView()->isHidden());
}

TEST_F(CustomSwitchTest, AncestorGesturesAreOffDuringTheDragAndRestoredAfter) {
  auto scroll = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, 320, 480});
  scroll->setContentSize({320, 2000});
  window->addSubview(scroll);
  // A recognizer that is disabled before the touch. It tells restoring the former states apart
  // from simply enabling everything at the end.
  auto off = std::make_shared<ui::PanGestureRecognizer>();
  off->setEnabled(false);
  scroll->addGestureRecognizer(off);
  auto sw = make();
  sw->setFrame({0, 100, 80, 30});
  scroll->addSubview(sw);
  ui::TestDriver::settle();
  // Pressed, held past the scroll view's content-touch delay, then dragged.
  driver->touchDown({10, 115});
  driver->touchMove({10, 115}, 0.2);
  for (const auto& g : scroll->gestureRecognizers()) EXPECT_FALSE(g->isEnabled());
  // These moves go up by 95 points in all, which would scroll the 2000-point content if the scroll
  // view's own pan were still active.
  driver->touchMove({60, 60});
  driver->touchMove({70, 20});
  EXPECT_EQ(scroll->contentOffset().y, 0);
  driver->touchUp({70, 20});
  // The finger was lifted far above the switch, but only x counts: (70 - 15) / 50 is over one
  // half.
  EXPECT_TRUE(sw->isOn());
  EXPECT_FALSE(off->isEnabled());  // off before the touch: stays off
  int enabled = 0;
  for (const auto& g : scroll->gestureRecognizers()) enabled += g->isEnabled();
  // All recognizers are on again except the one that was off from the start.
  EXPECT_EQ(enabled, static_cast<int>(scroll->gestureRecognizers().size()) - 1);
}

TEST_F(ControlsTest, SwitchTileShowsItsCheckMarkOnlyWhenOn) {
  auto tile = std::make_shared<QVSwitchView>(ui::Rect{0, 0, 60, 90}, "经典", "http://127.0.0.1:1/cover.jpg");
  EXPECT_EQ(tile->imageView()->frame(), (ui::Rect{0, 0, 60, 60}));
  // The title starts 5 points below the 60-point square image and is 4 points wider than the tile
  // on each side: -4 and 60 + 8 = 68.
  EXPECT_EQ(tile->titleLabel()->frame(), (ui::Rect{-4, 65, 68, 20}));
  EXPECT_EQ(tile->checkerImageView()->center(), (ui::Point{56, 56}));
  // The last subview is drawn on top, so the mark is not covered by the image it overlaps.
  EXPECT_EQ(tile->subviews().back(), tile->checkerImageView());
  EXPECT_TRUE(tile->checkerImageView()->isHidden());
  tile->setOn(true);
  EXPECT_FALSE(tile->checkerImageView()->isHidden());
  EXPECT_TRUE(tile->isOn());
}

TEST_F(ControlsTest, SegmentedControlReportsATapOnTheSelectedSegmentToo) {
  auto seg = std::make_shared<QVSegmentedControl>(ui::Rect{0, 100, 200, 30}, std::vector<std::string>{"热门", "最新"});
  EXPECT_TRUE(ui::colorsEqual(seg->tintColor(), UIColorRUXI::ruxiMainColor()));
  // The first segment is selected before the counter is attached, so the first tap below already
  // lands on the selected segment.
  seg->setSelectedSegmentIndex(0);
  window->addSubview(seg);
  ui::TestDriver::settle();
  EXPECT_EQ(seg->rect(), seg->bounds());
  EventCounter events(*seg, ui::ControlEvent::ValueChanged);
  // Each segment is 100 wide, so x 50 is in the first one. The selection does not change, yet both
  // taps must report.
  driver->tap({50, 115});
  EXPECT_EQ(events[ui::ControlEvent::ValueChanged], 1);
  driver->tap({50, 115});
  EXPECT_EQ(events[ui::ControlEvent::ValueChanged], 2);
  driver->tap({150, 115});  // a new segment: the platform's one event
  EXPECT_EQ(seg->selectedSegmentIndex(), 1);
  EXPECT_EQ(events[ui::ControlEvent::ValueChanged], 3);
  seg->setSelectedSegmentIndex(0);  // by code: nothing
  EXPECT_EQ(events[ui::ControlEvent::ValueChanged], 3);
}
