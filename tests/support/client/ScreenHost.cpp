/*
 * Shows a screen in a real window under a controlled clock and reads the drawn result back as
 * pixels. The host sets up resources, screen size and device facts before it makes the window,
 * then moves the main run loop until a condition, a time or the animations are done. render()
 * hands the window's image to a ScreenPicture, which turns points into device pixels by the same
 * scale. Much of the set-up is process-wide, so two hosts should not overlap.
 */
#include "tests/support/client/ScreenHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Animation.h"
#include "Platform/UI/FrameBuffer.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Responder.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/TextMeasurer.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Theme/FWThemeCenter.h"
#include "tests/support/TestSupport.h"

namespace testsupport {

// ---- Pictures ----------------------------------------------------------------------------

uint32_t ScreenPicture::rgbaAt(ui::Point p) const {
  if (!image_) return 0;
  // Rounds down to the pixel that contains the point: at scale 2, x 10.3 becomes 20.6 and reads
  // pixel 20.
  return image_->rgbaAt(static_cast<int>(std::floor(p.x * scale_)), static_cast<int>(std::floor(p.y * scale_)));
}

bool ScreenPicture::isNear(ui::Point p, uint32_t rgb, int tolerance) const {
  uint32_t rgba = rgbaAt(p);
  // The expected colour has no alpha byte, so its red sits at bit 16, while red in the picture's
  // value sits at bit 24. Alpha is not compared.
  int r = static_cast<int>(rgb >> 16 & 0xFF), g = static_cast<int>(rgb >> 8 & 0xFF), b = static_cast<int>(rgb & 0xFF);
  return std::abs(pixels::red(rgba) - r) <= tolerance && std::abs(pixels::green(rgba) - g) <= tolerance &&
         std::abs(pixels::blue(rgba) - b) <= tolerance;
}

size_t ScreenPicture::countWhere(const ui::Rect& area, const std::function<bool(uint32_t rgba)>& pred) const {
  if (!image_) return 0;
  // Rounds outwards, so a pixel the area only partly covers counts too, and clips to the image. At
  // scale 2, x 10.3 with width 5 spans 20.6 to 30.6, which takes pixels 20 to 30.
  int x0 = std::max(0, static_cast<int>(std::floor(area.x() * scale_)));
  int y0 = std::max(0, static_cast<int>(std::floor(area.y() * scale_)));
  int x1 = std::min(image_->pixelWidth(), static_cast<int>(std::ceil((area.x() + area.width()) * scale_)));
  int y1 = std::min(image_->pixelHeight(), static_cast<int>(std::ceil((area.y() + area.height()) * scale_)));
  size_t n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += pred(image_->rgbaAt(x, y));
  return n;
}

namespace {

struct PixelBox {
  int x0, y0, x1, y1;
};

// The half-open pixel range of an area, clipped to the image. The 1e-6 nudges absorb
// floating-point error: a right edge meant to be 20 but computed as 20.0000000001 would otherwise
// round up to 21 and take in a neighbouring column.
PixelBox pixelBoxOf(const ui::Rect& area, double scale, const ui::ImageRef& image) {
  return {std::max(0, static_cast<int>(std::floor(area.x() * scale + 1e-6))),
          std::max(0, static_cast<int>(std::floor(area.y() * scale + 1e-6))),
          std::min(image->pixelWidth(), static_cast<int>(std::ceil((area.x() + area.width()) * scale - 1e-6))),
          std::min(image->pixelHeight(), static_cast<int>(std::ceil((area.y() + area.height()) * scale - 1e-6)))};
}

}  // namespace

ui::Rect ScreenPicture::boundsWhere(const ui::Rect& area, const std::function<bool(uint32_t rgba)>& pred) const {
  if (!image_) return {};
  const PixelBox box = pixelBoxOf(area, scale_, image_);
  // The edges start inside out, so the first matching pixel sets all four of them.
  int left = box.x1, top = box.y1, right = box.x0 - 1, bottom = box.y0 - 1;
  for (int y = box.y0; y < box.y1; ++y)
    for (int x = box.x0; x < box.x1; ++x)
      if (pred(image_->rgbaAt(x, y))) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  if (right < left) return {};
  // right and bottom are the last matching pixels themselves, hence the + 1. At scale 2, matches
  // in columns 20 to 23 give x 10 and width 2.
  return {left / scale_, top / scale_, (right + 1 - left) / scale_, (bottom + 1 - top) / scale_};
}

std::vector<uint32_t> ScreenPicture::pixelsIn(const ui::Rect& area) const {
  std::vector<uint32_t> out;
  if (!image_) return out;
  const PixelBox box = pixelBoxOf(area, scale_, image_);
  for (int y = box.y0; y < box.y1; ++y)
    for (int x = box.x0; x < box.x1; ++x) out.push_back(image_->rgbaAt(x, y));
  return out;
}

std::string ScreenPicture::write(const std::string& name) const {
  if (!image_) return "";
  const char* root = std::getenv("RUXI_TEST_OUTPUT");
  // An empty variable counts as unset, and both fall back to the working folder.
  std::string folder = std::string(root && *root ? root : ".") + "/screens";
  fnd::FileManager::createDirectory(folder, true);
  std::string test = "picture";
  // GoogleTest gives no current test outside a running one; the file name then begins with
  // "picture".
  if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
    test = std::string(info->test_suite_name()) + "." + info->name();
  std::string path = folder + "/" + test + "-" + name + ".png";
  return image_->writeToFile(path) ? path : "";
}

bool pixels::isColourful(uint32_t rgba, int spread) {
  int r = red(rgba), g = green(rgba), b = blue(rgba);
  // The comparison is strict: a spread of exactly 40 is not colourful by default. 0xDA372A has
  // channels 218, 55 and 42, a spread of 176, and is.
  return std::max({r, g, b}) - std::min({r, g, b}) > spread;
}

std::string pixels::solidPng(uint32_t rgb, int side) {
  // Four bytes a pixel: the default side of 60 needs 14400.
  std::vector<uint8_t> rgba(static_cast<size_t>(side * side * 4));
  for (size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = static_cast<uint8_t>(rgb >> 16 & 0xFF);
    rgba[i + 1] = static_cast<uint8_t>(rgb >> 8 & 0xFF);
    rgba[i + 2] = static_cast<uint8_t>(rgb & 0xFF);
    rgba[i + 3] = 255;
  }
  auto png = ui::Image::fromRGBA(side, side, rgba.data())->pngData();
  return std::string(png.begin(), png.end());
}

// ---- The host ----------------------------------------------------------------------------------

ScreenHost::ScreenHost(Options options) : scale_(options.scale) {
  std::string resources = sourceDir() + "/resources";
  fnd::Bundle::main().setResourcePath(resources);
  ui::setImageResourceRoot(resources);
  ui::TextMeasurer::useBackend(ui::TextMeasurer::Backend::Fixed);
  // A fresh theme object: the file is read again by the first lookup.
  FWThemeCenter::getInstance()->setThemeName("RUXI");
  // The screen is the window's size, as in the program.
  ui::Screen::main().setSize(options.size);
  ui::Screen::main().setScale(options.scale);
  // Starts from the current facts and replaces only those set below, so the others keep their
  // values.
  auto facts = fnd::Device::current();
  facts.screenWidth = options.size.width;
  facts.screenHeight = options.size.height;
  // The advertising identifier is the installation's: left empty, it is read
  // from whichever home the program runs on (a walk may move to another home
  // after its window is made, as a relaunched client does).
  facts.advertisingIdentifier.clear();
  fnd::Device::setCurrentForTesting(facts);
  // Comes after the new size and facts are in place, so that nothing cached under an earlier size
  // is used for this window.
  UIDeviceTools::resetScreenCachesForTesting();
  window_ = std::make_shared<ui::Window>(ui::Rect{0, 0, options.size.width, options.size.height});
  window_->makeKeyAndVisible();
  driver_ = std::make_unique<ui::TestDriver>(window_);
}

ScreenHost::~ScreenHost() {
  // Ends text input while the window and its screen still exist.
  if (auto* r = ui::Responder::currentFirstResponder()) r->resignFirstResponder();
  window_->setRootViewController(nullptr);
  navigation_.reset();
  // What the screen left queued for its last turns runs now, on a live loop.
  fnd::RunLoop::main().drain();
  // The driver was made on the window, so it goes first.
  driver_.reset();
  window_.reset();
  ui::TextMeasurer::useBackend(ui::TextMeasurer::Backend::Fixed);
  fnd::Bundle::main().setResourcePath("");
}

void ScreenHost::open(const std::shared_ptr<ui::ViewController>& screen) {
  // Each call makes a new navigation controller, which replaces the previous one as root.
  navigation_ = std::make_shared<QVRXNavigationController>(screen);
  window_->setRootViewController(navigation_);
  settle();
}

bool ScreenHost::waitFor(const std::function<bool()>& pred, double timeout) {
  bool done = fnd::RunLoop::main().runUntil(pred, timeout);
  // Settles after a timeout too. The answer was taken before this, so it tells whether pred held
  // when the loop stopped, not after settling.
  settle();
  return done;
}

void ScreenHost::settle() { ui::TestDriver::settle(); }

void ScreenHost::passTime(double seconds) {
  auto& loop = fnd::RunLoop::main();
  // Fixed once, before the clock moves. From 100, passTime(3) with timers due at 101 and 105 runs
  // the first, stops because 105 lies past 103, and then moves the clock on to 103.
  const double end = fnd::now() + seconds;
  // Timer to timer, as the loop moves the clock past work in flight...
  loop.runUntil([&] { return loop.nextTimerDate() > end; }, seconds, {.advanceWhileBusy = true});
  // ...and on to the end, where the loop would wait for that work to finish.
  if (auto* clock = fnd::virtualClock(); clock && fnd::now() < end) clock->advanceTo(end);
  // The jump to the end runs nothing by itself; what it made due runs here.
  loop.drain();
  settle();
}

bool ScreenHost::finishAnimations(double timeout, bool whileWorkIsInFlight) {
  // One deadline for all rounds: if the first takes 12 of 30 seconds, the next has 18 left.
  const double end = fnd::now() + timeout;
  fnd::RunLoop::RunOptions options;
  options.advanceWhileBusy = whileWorkIsInFlight;
  for (;;) {
    // Layout after a completion may start more.
    settle();
    if (ui::Animator::unfinishedCount() == 0) return true;
    const double left = end - fnd::now();
    if (left <= 0) return false;
    // Success here does not return yet. The loop goes round to settle and count again, since a
    // completion or the layout after it may have started another animation.
    if (!fnd::RunLoop::main().runUntil([] { return ui::Animator::unfinishedCount() == 0; }, left, options)) {
      settle();
      // The last settle may have ended what was still counted, so the count is read afresh.
      return ui::Animator::unfinishedCount() == 0;
    }
  }
}

ScreenPicture ScreenHost::render() const {
  // The same scale draws the window and maps points in the picture; if they differed, checks would
  // read the wrong pixels.
  return ScreenPicture(ui::FrameBuffer::renderFull(*window_, scale_), scale_);
}

}  // namespace testsupport
