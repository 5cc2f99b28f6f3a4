// Button, label, image, window, navigation, controller, text view and
// application extensions.
#include <gtest/gtest.h>

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/TextView.h"
#include "Platform/UI/ViewController.h"
#include "QVCore/VyCore/Core/Categories/UIApplication+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIButton+HitTestEdgeInsets.h"
#include "QVCore/VyCore/Core/Categories/UIButton+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIImage+JX.h"
#include "QVCore/VyCore/Core/Categories/UIImage+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIImageView+Addition.h"
#include "QVCore/VyCore/Core/Categories/UILabel+HitTestEdgeInsets.h"
#include "QVCore/VyCore/Core/Categories/UINavigationController+Tools.h"
#include "QVCore/VyCore/Core/Categories/UITextField+VyUI.h"
#include "QVCore/VyCore/Core/Categories/UITextView+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIViewController+VyStoryBoard.h"
#include "QVCore/VyCore/Core/Categories/UIWindow+Tools.h"
#include "Platform/Foundation/Device.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "tests/QVCore/UI/ThemeTestSupport.h"

using ui::Rect;

namespace {

// Exercises helper functions that extend the stock views, controllers, images and application
// object, each taking the object it works on or building a new one. The tests lean on the shared
// fixture: its key window gives taps, first responders and navigation a real view tree, its driver
// sends the taps, and its virtual clock lets delayed work run without waiting. Some tests also
// redirect the image root or the device facts, which are process-wide, so they change them just
// before the lookups that depend on them.
class ViewExtensionsTest : public themetest::ThemeTest {};

// Builds an opaque image of one colour, four bytes a pixel in RGBA order, so that tests know its
// size and pixels without a file.
ui::ImageRef solid(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> rgba;
  for (int i = 0; i < w * h; ++i) rgba.insert(rgba.end(), {r, g, b, 255});
  return ui::Image::fromRGBA(w, h, rgba.data());
}

}  // namespace

TEST_F(ViewExtensionsTest, HitTestInsetsEnlargeTheTouchAreaOfEnabledVisibleViews) {
  auto button = std::make_shared<ui::Button>(Rect{0, 0, 46, 32});
  EXPECT_EQ(UIButtonHitTestEdgeInsets::hitTestEdgeInsets(*button), (ui::EdgeInsets{}));
  // Insets run top, left, bottom, right, and negative ones push the edges outward: the 46 x 32
  // button now takes touches from x -20 to 66 and y -10 to 42. That is why 60,-5 is inside and x =
  // 67 is not.
  UIButtonHitTestEdgeInsets::setHitTestEdgeInsets(*button, {-10, -20, -10, -20});
  EXPECT_TRUE(UIButtonHitTestEdgeInsets::pointInsideWithEvent(*button, {-15, 10}, nullptr));
  EXPECT_TRUE(UIButtonHitTestEdgeInsets::pointInsideWithEvent(*button, {60, -5}, nullptr));
  EXPECT_FALSE(UIButtonHitTestEdgeInsets::pointInsideWithEvent(*button, {67, 10}, nullptr));
  // The point tried is one that was just accepted, so only the disabled state can refuse it. The
  // button is enabled again before hiding, to test each condition alone.
  button->setEnabled(false);
  EXPECT_FALSE(UIButtonHitTestEdgeInsets::pointInsideWithEvent(*button, {-15, 10}, nullptr));
  button->setEnabled(true);
  button->setHidden(true);
  EXPECT_FALSE(UIButtonHitTestEdgeInsets::pointInsideWithEvent(*button, {-15, 10}, nullptr));

  auto label = std::make_shared<ui::Label>(Rect{0, 0, 40, 20});
  EXPECT_FALSE(UILabelHitTestEdgeInsets::pointInsideWithEvent(*label, {-1, 5}, nullptr));
  EXPECT_TRUE(UILabelHitTestEdgeInsets::pointInsideWithEvent(*label, {1, 5}, nullptr));
  // Positive insets move the edges inward: the left edge is now at 5, so x = 1, accepted a moment
  // ago, falls outside.
  UILabelHitTestEdgeInsets::setHitTestEdgeInsets(*label, {0, 5, 0, 5});  // shrinks
  EXPECT_FALSE(UILabelHitTestEdgeInsets::pointInsideWithEvent(*label, {1, 5}, nullptr));
  EXPECT_EQ(UILabelHitTestEdgeInsets::hitTestEdgeInsets(*label).left, 5);
}

TEST_F(ViewExtensionsTest, OneTouchUpInsideActionAtATime) {
  auto button = UIButtonTools::button();
  EXPECT_EQ(button->buttonType(), ui::ButtonType::Custom);
  button->setFrame({10, 10, 50, 30});
  window->addSubview(button);
  int first = 0, second = 0;
  auto a = std::make_shared<fnd::Object>();
  auto b = std::make_shared<fnd::Object>();
  UIButtonTools::setTouchUpInsideActionAction(*button, a, "first", [&](const fnd::ObjectRef&) { ++first; });
  // The second call replaces the first action although both its target and its name differ, so a
  // tap runs one handler and not two.
  UIButtonTools::setTouchUpInsideActionAction(*button, b, "second", [&](const fnd::ObjectRef&) { ++second; });
  // The button covers 10,10 to 60,40 in the window, so this tap lands inside it.
  driver->tap({20, 20});
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

TEST_F(ViewExtensionsTest, ImageAndTitlePlacedByInsets) {
  auto button = std::make_shared<ui::Button>(Rect{0, 0, 100, 60});
  button->setImage(solid(20, 20, 0, 0, 0), ui::ControlState::Normal);
  button->setTitle("标题", ui::ControlState::Normal);
  button->layoutIfNeeded();
  // The frames are fixed by hand after layout, so the insets follow from a 20 x 20 image and a 40
  // x 15 title and not from the text metrics.
  button->imageView()->setFrame({0, 0, 20, 20});
  button->titleLabel()->setFrame({20, 0, 40, 15});
  UIButtonTools::setImageEdgeInsetsTypeSpacing(*button, 1, 4);
  // Type 1 puts the image above the title. The image is raised by the title's height (-15) and
  // given back its width (-40); the title moves left by the image's width (-20) and its bottom
  // inset is the image's height plus spacing, -(20 + 4) = -24.
  EXPECT_EQ(button->imageEdgeInsets(), (ui::EdgeInsets{-15, 0, 0, -40}));
  EXPECT_EQ(button->titleEdgeInsets(), (ui::EdgeInsets{0, -20, -24, 0}));

  // Type 3 mirrors type 1, with the image below. Types 4 and 5 keep both on one row and apply the
  // spacing of 4 to the title's left inset: -20 + 4 = -16 and -20 - 4 = -24. Type 0 clears both
  // insets.
  struct Case {
    int type;
    ui::EdgeInsets image, title;
  } cases[] = {
      {2, {0, 0, 0, -40}, {0, -20, -24, 0}},
      {3, {0, 0, -15, -40}, {-24, -20, 0, 0}},
      {4, {0, 0, 0, -40}, {0, -16, 0, 0}},
      {5, {0, 0, 0, -40}, {0, -24, 0, 0}},
      {0, {}, {}},
  };
  for (const auto& c : cases) {
    // Both frames are put back for each case, so that no case starts from sizes left by the one
    // before.
    button->imageView()->setFrame({0, 0, 20, 20});
    button->titleLabel()->setFrame({20, 0, 40, 15});
    UIButtonTools::setImageEdgeInsetsTypeSpacing(*button, c.type, 4);
    EXPECT_EQ(button->imageEdgeInsets(), c.image) << c.type;
    EXPECT_EQ(button->titleEdgeInsets(), c.title) << c.type;
  }
  button->setImageEdgeInsets({1, 2, 3, 4});
  // An unknown type leaves the insets as they are, which differs from type 0.
  UIButtonTools::setImageEdgeInsetsTypeSpacing(*button, 9, 4);
  EXPECT_EQ(button->imageEdgeInsets(), (ui::EdgeInsets{1, 2, 3, 4}));

  UIButtonTools::setImageEdgeInsetsTypeTextOffSetImageOffSet(*button, 5, 40, 20);
  // The image takes the first offset, 40, and the title the second, 20. Equal and opposite left
  // and right insets shift the content without changing its width. Type 5 moves the image right
  // and the title left; type 4 below does the reverse.
  EXPECT_EQ(button->imageEdgeInsets(), (ui::EdgeInsets{0, 40, 0, -40}));
  EXPECT_EQ(button->titleEdgeInsets(), (ui::EdgeInsets{0, -20, 0, 20}));
  UIButtonTools::setImageEdgeInsetsTypeTextOffSetImageOffSet(*button, 4, 40, 20);
  EXPECT_EQ(button->imageEdgeInsets(), (ui::EdgeInsets{0, -40, 0, 40}));
  EXPECT_EQ(button->titleEdgeInsets(), (ui::EdgeInsets{0, 20, 0, -20}));
  // For type 1 the image uses just its vertical offset, 7 upward, so the 99 given as its
  // horizontal offset has no effect. The title goes down by 5 and gets -3 on the left.
  UIButtonTools::setImageEdgeInsetsTypeTextHorizontalOffSetTextVerticalOffSetImageHorizontalOffSetImageVerticalOffSet(
      *button, 1, 3, 5, 99, 7);
  EXPECT_EQ(button->imageEdgeInsets(), (ui::EdgeInsets{-7, 0, 7, 0}));
  EXPECT_EQ(button->titleEdgeInsets(), (ui::EdgeInsets{5, -3, -5, 0}));
  UIButtonTools::setImageEdgeInsetsTypeTextOffSetImageOffSet(*button, 0, 40, 20);
  EXPECT_EQ(button->imageEdgeInsets(), (ui::EdgeInsets{}));
  EXPECT_EQ(button->titleEdgeInsets(), (ui::EdgeInsets{}));
}

TEST_F(ViewExtensionsTest, ImageViewsFromNamedImages) {
  testsupport::TempDir dir;
  ASSERT_TRUE(solid(10, 6, 255, 0, 0)->writeToFile(dir.file("pic.png")));
  ASSERT_TRUE(solid(12, 8, 0, 0, 255)->writeToFile(dir.file("pic_4i.png")));
  // The files must be written and the root switched before the first lookup by name; the two
  // sizes, 10 x 6 and 12 x 8, then show which file was loaded.
  ui::setImageResourceRoot(dir.path());

  auto iv = UIImageViewAddition::imageViewWithImageName("pic");
  EXPECT_EQ(iv->frame(), (Rect{0, 0, 10, 6}));
  EXPECT_EQ(UIImageViewAddition::viewNamed("pic")->frame(), (Rect{0, 0, 10, 6}));
  // No name means no image: the current one is removed rather than kept.
  UIImageViewAddition::setImageName(*iv, std::nullopt);
  EXPECT_EQ(iv->image(), nullptr);
  UIImageViewAddition::setImageName(*iv, std::string("pic"));
  EXPECT_NE(iv->image(), nullptr);
  // The name cannot be read back, even right after an image was set by name.
  EXPECT_EQ(UIImageViewAddition::imageName(*iv), std::nullopt);

  auto stretched = UIImageViewAddition::viewStrechedNamed("pic");
  // The caps are half the image's size, 10 / 2 and 6 / 2, so stretching happens at its middle.
  EXPECT_EQ(stretched->image()->leftCapWidth(), 5);
  EXPECT_EQ(stretched->image()->topCapHeight(), 3);
  auto both = UIImageViewAddition::imageViewWithImageNameHighlightedImageName("pic", "pic_4i");
  EXPECT_EQ(both->highlightedImage()->size(), (ui::Size{12, 8}));

  auto facts = fnd::Device::current();
  facts.screenHeight = 568;
  fnd::Device::setCurrentForTesting(facts);
  // The screen facts are cached, so each change of device needs this reset or the next lookup
  // would still use the old height. At 568 points the "_4i" file is chosen, at 480 the plain one.
  UIDeviceTools::resetScreenCachesForTesting();
  EXPECT_EQ(UIImageViewAddition::imageViewWithImageNameAuto("pic")->frame().size, (ui::Size{12, 8}));
  facts.screenHeight = 480;
  fnd::Device::setCurrentForTesting(facts);
  UIDeviceTools::resetScreenCachesForTesting();
  EXPECT_EQ(UIImageViewAddition::imageViewWithImageNameAuto("pic")->frame().size, (ui::Size{10, 6}));
}

TEST_F(ViewExtensionsTest, BarImagesAndTheBlur) {
  auto plain = UIImageJX::jxImageWithColor(ui::Color::redColor());
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->size(), (ui::Size{1, 1}));
  // The caps are fixed at 5 and do not depend on the image, which is a single pixel here.
  EXPECT_EQ(plain->leftCapWidth(), 5);
  EXPECT_EQ(plain->topCapHeight(), 5);
  // 0.95 x 255 is 242.25, hence 242 in each channel.
  EXPECT_TRUE(themetest::near(UIImageJX::jxMainBlackColorImage()->rgbaAt(0, 0), 242, 242, 242, 1));  // 0.95 grey
  for (auto underline : {UIImageJX::jxLightUnderlineImage(), UIImageJX::jxDarkUnderlineImage()}) {
    ASSERT_NE(underline, nullptr);
    EXPECT_EQ(underline->topCapHeight(), 20);
    EXPECT_EQ(underline->leftCapWidth(), 0);
  }

  // A white image stays white to its corners (edges extend outward); a black
  // half bleeds into the white one.
  auto white = UIImageJX::blur(solid(64, 40, 255, 255, 255));
  EXPECT_EQ(white->pixelWidth(), 64);
  EXPECT_EQ(white->pixelHeight(), 40);
  EXPECT_TRUE(themetest::near(white->rgbaAt(0, 0), 255, 255, 255, 1));
  std::vector<uint8_t> rgba;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 120; ++x) {
      // The left 60 columns are black and the right 60 white, so the edge lies exactly at the
      // column sampled below.
      uint8_t v = x < 60 ? 0 : 255;
      rgba.insert(rgba.end(), {v, v, v, 255});
    }
  auto blurred = UIImageJX::blur(ui::Image::fromRGBA(120, 40, rgba.data()));
  // At the edge the blur mixes both halves, so a grey well away from 0 and 255 is expected; the
  // bounds are wide so as not to depend on the exact kernel. Column 0 is 60 pixels from the white
  // half and must stay nearly black.
  int middle = themetest::red(blurred->rgbaAt(60, 20));
  EXPECT_GT(middle, 60);
  EXPECT_LT(middle, 200);
  EXPECT_LT(themetest::red(blurred->rgbaAt(0, 20)), 10);
  // A null image is passed through as null.
  EXPECT_EQ(UIImageJX::blur(nullptr), nullptr);
}

TEST_F(ViewExtensionsTest, ImagesWriteAsJpegWhateverTheirName) {
  testsupport::TempDir dir;
  auto image = solid(8, 4, 10, 200, 30);
  EXPECT_EQ(UIImageTools::width(*image), 8);
  EXPECT_EQ(UIImageTools::height(*image), 4);
  UIImageTools::writeToFile(*image, dir.file("shot.png"));
  auto bytes = fnd::FileManager::readFile(dir.file("shot.png"));
  ASSERT_TRUE(bytes);
  // The format is read from the bytes themselves, since the ".png" name says nothing about the
  // content.
  EXPECT_EQ(ui::Image::sniffFormat(*bytes), ui::Image::Format::JPEG);
  UIImageTools::writeToFile(*image, dir.file("missing/folder/x.jpg"));  // not reported, nothing written
  EXPECT_FALSE(fnd::FileManager::fileExists(dir.file("missing/folder/x.jpg")));
}

TEST_F(ViewExtensionsTest, FirstResponderFoundDepthFirst) {
  auto a = std::make_shared<ui::View>(Rect{0, 0, 100, 100});
  auto b = std::make_shared<ui::View>(Rect{0, 0, 100, 100});
  auto inner = std::make_shared<ui::View>(Rect{0, 0, 100, 100});
  auto field = std::make_shared<ui::TextField>(Rect{0, 0, 100, 30});
  window->addSubview(a);
  window->addSubview(b);
  b->addSubview(inner);
  inner->addSubview(field);
  // Nothing has focus yet, so a full search of the tree ends in null.
  EXPECT_EQ(UIWindowTools::findFirstResponder(*window), nullptr);
  ASSERT_TRUE(field->becomeFirstResponder());
  // The field sits two levels below b, and a comes first among the window's children, so the
  // search has to leave an empty branch and go on to the next.
  EXPECT_EQ(UIWindowTools::findFirstResponder(*window), field);
  EXPECT_EQ(UIWindowTools::findFirstResponderInView(*b), field);
  // A search started in a view sees its own subtree alone: the focused field is under b, not a.
  EXPECT_EQ(UIWindowTools::findFirstResponderInView(*a), nullptr);
}

TEST_F(ViewExtensionsTest, PushOrPopFlagResetsOneSecondAfterEachSet) {
  auto nc = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
  EXPECT_FALSE(UINavigationControllerTools::pushingOrPoping(*nc));
  // Moving the virtual clock only makes delayed work due; draining the main run loop is what runs
  // it, so both are needed in this order.
  auto step = [&](double seconds) {
    time->clock().advanceBy(seconds);
    fnd::RunLoop::main().drain();
  };
  UINavigationControllerTools::setPushingOrPoping(*nc, true);
  step(0.5);
  // A second set does not cancel or postpone the first reset: resets are now due at 1.0 and at 1.5
  // seconds.
  UINavigationControllerTools::setPushingOrPoping(*nc, true);
  std::weak_ptr<ui::NavigationController> weak = nc;
  nc.reset();  // the pending resets keep it alive
  ASSERT_FALSE(weak.expired());
  EXPECT_TRUE(weak.lock()->pushingOrPoping());
  step(0.5);  // one second after the first set
  ASSERT_FALSE(weak.expired());
  // The flag is already down at 1.0, only half a second after the second set, because the first
  // reset clears it.
  EXPECT_FALSE(weak.lock()->pushingOrPoping());
  step(0.5);
  // At 1.5 the last pending reset has run and dropped its reference, so the controller is freed.
  EXPECT_TRUE(weak.expired());
}

TEST_F(ViewExtensionsTest, NavigationHelpers) {
  auto root = std::make_shared<ui::ViewController>();
  auto nc = std::make_shared<ui::NavigationController>(root);
  window->setRootViewController(nc);
  // The helper takes no argument: it finds the controller as the root of the window the fixture
  // made key.
  EXPECT_EQ(UINavigationControllerTools::appNavigationController(), nc);
  // A null controller is ignored, so the stack keeps its one entry.
  UINavigationControllerTools::safePushViewControllerAnimated(*nc, nullptr, false);
  EXPECT_EQ(nc->viewControllers().size(), 1u);
  auto next = std::make_shared<ui::ViewController>();
  UINavigationControllerTools::safePushViewControllerAnimated(*nc, next, false);
  EXPECT_EQ(nc->topViewController(), next);
  // Without animation the push is complete on return, so the new view is already in the window.
  EXPECT_TRUE(next->view()->window() != nullptr);

  auto sheet = std::make_shared<ui::ViewController>();
  next->presentViewController(sheet, false);
  EXPECT_EQ(nc->visibleViewController(), sheet);
  // This too starts from the application and not from a given controller; it removes the sheet but
  // leaves the pushed controller on the stack.
  UINavigationControllerTools::dismissAllViewControllerAnimated(false);
  EXPECT_EQ(next->presentedViewController(), nullptr);
  EXPECT_EQ(nc->visibleViewController(), next);
}

TEST_F(ViewExtensionsTest, ControllersOnlyFromRegisteredNames) {
  struct Screen : ui::ViewController {
    std::string className() const override { return "QVTestScreenController"; }
  };
  // Names map to factories in a registry, so a controller can be made by name only after its class
  // was registered here.
  ui::ViewController::registerClass("QVTestScreenController", [] { return std::make_shared<Screen>(); });
  auto vc = UIViewControllerVyStoryBoard::viewControllerWithClassName("QVTestScreenController");
  ASSERT_NE(vc, nullptr);
  EXPECT_EQ(vc->className(), "QVTestScreenController");
  // Each request builds a new object. The first one is still held by vc, so a different pointer
  // proves it.
  EXPECT_NE(UIViewControllerVyStoryBoard::viewControllerWithClass("QVTestScreenController"), vc);
  // A name that was never registered gives null, even one that sounds like a real class, and so
  // does an empty name.
  EXPECT_EQ(UIViewControllerVyStoryBoard::viewControllerWithClassName("NSFileManager"), nullptr);
  EXPECT_EQ(UIViewControllerVyStoryBoard::viewControllerWithClassName(""), nullptr);
}

TEST_F(ViewExtensionsTest, TextViewAndTextFieldHelpers) {
  auto tv = std::make_shared<ui::TextView>(Rect{0, 0, 100, 200});
  tv->setFont(ui::Font::systemFont(14));
  tv->setText("一行");
  // The height counts only what goes beyond the first line: one line gives 0, and three lines give
  // two line heights, while the line count itself starts at 1.
  EXPECT_EQ(UITextViewTools::inputTextHeight(*tv), 0);
  EXPECT_EQ(UITextViewTools::lineNumbers(*tv), 1);
  tv->setText("第一\n第二\n第三");
  EXPECT_DOUBLE_EQ(UITextViewTools::inputTextHeight(*tv), 2 * tv->font()->lineHeight());
  EXPECT_EQ(UITextViewTools::lineNumbers(*tv), 3);

  auto field = std::make_shared<ui::TextField>(Rect{0, 0, 100, 30});
  field->setText("  你好 \n");
  // Blanks and line breaks are removed from both ends before the text is returned; a field holding
  // nothing else counts as having no content.
  EXPECT_EQ(UITextFieldVyUI::textTrimed(*field), "你好");
  EXPECT_TRUE(UITextFieldVyUI::hasContent(*field));
  field->setText(" \t\n");
  EXPECT_FALSE(UITextFieldVyUI::hasContent(*field));
}

TEST_F(ViewExtensionsTest, VersionAndPushTokenTexts) {
  EXPECT_EQ(UIApplicationTools::appVersion(), "5.6.1");
  // The whole version is the short one followed by a number in brackets.
  EXPECT_EQ(UIApplicationTools::wholeAppVersion(), "5.6.1(0)");
  // Each byte becomes two lowercase hex digits with leading zeros kept, so 0x00 gives "00" and
  // four bytes give eight characters, with no separators.
  EXPECT_EQ(UIApplicationTools::apnsTokenWithRawDeviceToken({0x00, 0xAB, 0x10, 0xFF}), "00ab10ff");
}
