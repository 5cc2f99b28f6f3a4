// ScreenHost: a screen in a window for one test, shown as the program shows
// it, held as a member after the test's home and clock:
//
//   testsupport::ScreenHost host;                       // 375 x 667 at scale 2, like the program
//   auto screen = host.open<QVHotFeedsViewController>(); // in the kit's navigation controller
//   host.waitFor([&] { return screen->rows().cellItemsCount() == 20; });
//   host.finishAnimations();                             // what it animated has come to rest
//   auto picture = host.render();                        // the window as drawn
//   EXPECT_TRUE(picture.isNear({160, 300}, 0xDA372A));    // what a person sees, by pixels
//
// While it lives: the source tree's resources and theme, fixed text metrics,
// a screen of the window's size (with the device facts that follow from it),
// a key window and a test driver. open() makes the screen the only screen of
// a QVRXNavigationController, the window's root, and lets it appear. Its end
// takes the screen off the window and puts the text backend and the resource
// folders back.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Platform/UI/Geometry.h"
#include "Platform/UI/Image.h"

namespace ui {
class TestDriver;
class ViewController;
class Window;
}  // namespace ui
class QVRXNavigationController;

namespace testsupport {

// A rendered window, read in points.
class ScreenPicture {
 public:
  ScreenPicture(ui::ImageRef image, double scale) : image_(std::move(image)), scale_(scale) {}
  const ui::ImageRef& image() const { return image_; }
  double scale() const { return scale_; }
  // Straight RGBA (0xRRGGBBAA) of the device pixel at a point; 0 outside.
  uint32_t rgbaAt(ui::Point p) const;
  // Whether the pixel at a point is the colour 0xRRGGBB within tolerance per channel.
  bool isNear(ui::Point p, uint32_t rgb, int tolerance = 4) const;
  // Device pixels inside a rectangle of points for which pred(rgba) holds.
  size_t countWhere(const ui::Rect& area, const std::function<bool(uint32_t rgba)>& pred) const;
  // The smallest rectangle of points holding every device pixel inside `area`
  // for which pred holds (a text's ink: its lines, its cut); empty when none does.
  ui::Rect boundsWhere(const ui::Rect& area, const std::function<bool(uint32_t rgba)>& pred) const;
  // The device pixels inside a rectangle of points, row by row: to compare two
  // drawings of the same thing wherever they are in the window.
  std::vector<uint32_t> pixelsIn(const ui::Rect& area) const;
  // Writes the picture as a PNG for a person to look at: screens/<test>-<name>.png
  // under $RUXI_TEST_OUTPUT, else the working folder. Answers the path ("" on failure).
  std::string write(const std::string& name) const;

 private:
  ui::ImageRef image_;
  double scale_;
};

// Channel helpers for pixel checks (rgba as ScreenPicture gives it).
namespace pixels {
inline int red(uint32_t rgba) { return static_cast<int>(rgba >> 24 & 0xFF); }
inline int green(uint32_t rgba) { return static_cast<int>(rgba >> 16 & 0xFF); }
inline int blue(uint32_t rgba) { return static_cast<int>(rgba >> 8 & 0xFF); }
// A pixel of a photograph rather than of text, lines or the grey and white
// surfaces of the kit: its channels spread by more than `spread`.
bool isColourful(uint32_t rgba, int spread = 40);
// A PNG of one colour (0xRRGGBB), side pixels square: a picture to serve.
std::string solidPng(uint32_t rgb, int side = 60);
}  // namespace pixels

class ScreenHost {
 public:
  struct Options {
    ui::Size size{375, 667};
    double scale = 2;
  };
  ScreenHost() : ScreenHost(Options{}) {}
  explicit ScreenHost(Options options);
  ~ScreenHost();
  ScreenHost(const ScreenHost&) = delete;
  ScreenHost& operator=(const ScreenHost&) = delete;

  ui::Window& window() const { return *window_; }
  const std::shared_ptr<ui::Window>& windowRef() const { return window_; }
  ui::TestDriver& driver() const { return *driver_; }
  const std::shared_ptr<QVRXNavigationController>& navigationController() const { return navigation_; }

  // Shows the screen as the only screen of the kit's navigation controller, the
  // window's root, and lets it appear (layout, appearance, delayed work due now).
  void open(const std::shared_ptr<ui::ViewController>& screen);
  template <class Screen, class... Args>
  std::shared_ptr<Screen> open(Args&&... args) {
    auto screen = std::make_shared<Screen>(std::forward<Args>(args)...);
    open(screen);
    return screen;
  }

  // Runs the main loop until pred holds (at most `timeout` seconds of the
  // clock), then lets what it started settle; answers whether pred held.
  bool waitFor(const std::function<bool()>& pred, double timeout = 60);
  // Runs what is due and lays out, without moving the clock.
  void settle();
  // Lets `seconds` of the clock pass whatever is in flight (a reply the test
  // holds holds nothing): the clock moves from one due timer to the next and
  // then to the end, what falls due runs on the way; then settles. For a test
  // that means "time passes while the screen waits" (waitFor holds the clock
  // while a request is out, so it would only wait out its real-time limit).
  void passTime(double seconds);
  // Moves the clock until every view animation running has ended and its
  // completion has run (animations those completions start included; a
  // toast's hold and fade too), at most `timeout` seconds; then settles.
  // A check of a settled screen calls it before render(): what is drawn
  // moves over an animation's duration. Answers whether they all ended. The
  // clock waits for background work in flight (a reply on its way) unless
  // whileWorkIsInFlight (a test holding the service's replies).
  bool finishAnimations(double timeout = 30, bool whileWorkIsInFlight = false);

  // The window as the window host draws it, at the screen's scale.
  ScreenPicture render() const;

 private:
  std::shared_ptr<ui::Window> window_;
  std::unique_ptr<ui::TestDriver> driver_;
  std::shared_ptr<QVRXNavigationController> navigation_;
  double scale_;
};

}  // namespace testsupport
