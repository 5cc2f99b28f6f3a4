// The window driver: drives the program a person runs, in a real X window,
// from the outside, as a person at the screen would.
//
//   windowtest::WindowDriver client({.service = service});   // ruxi, as scripts/run starts it
//   ASSERT_TRUE(client.start());                             // its own Xvfb, home and log
//   ASSERT_TRUE(client.waitForShown("QVMainTabViewController"));
//   client.tap({330, 642});                                  // through the X server (XTEST)
//   client.typeText("你好");
//   auto picture = client.screenshot();                      // what the X server shows
//   EXPECT_TRUE(picture.isNear({175, 630}, 0xDA372A, 24));
//
// Each driver starts an Xvfb of its own on a free display number (never :0),
// a screen the window's size, and the program on it with a home folder of its
// own under a temporary folder and the environment scripts/run gives it (the
// service's address for the API, the microblog's sign-in page and the static
// files), plus the inspection hook's socket (Platform/UI/InspectionHook.h) and
// SDL's file sound device (what the speaker plays is written to a file, and a
// recording reads the microphone file a test names).
//
// Input goes through the X server with the XTEST extension, with real timing:
// taps, long presses, drags and flicks at window points, keys, and text (each
// character through a keycode mapped to its keysym for the moment, as
// xdotool types, so Chinese arrives through the window host's text input).
// The screen is read with XGetImage (window pixels: one per point, as the
// window host shows the phone's frame) into the screen tests' ScreenPicture.
//
// Waits run on the real clock and wait for conditions within a budget sized
// for a loaded two-core machine; none is a fixed sleep. When the test has
// failed, the driver's end leaves its last screenshots, the program's log and
// the service's log in the test's output folder ($RUXI_TEST_OUTPUT, else the
// working folder: window/<suite>.<test>/) and prints their paths.
#pragma once

#include <sys/types.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/UI/Geometry.h"
#include "tests/support/client/ScreenHost.h"

namespace devservertest {
class DevServerProcess;
}

namespace windowtest {

// A wait's budget on the real clock, for a loaded two-core machine.
inline constexpr double kBudget = 60;

// An X server of the test's own (Xvfb), of the phone screen's size.
class VirtualDisplay {
 public:
  VirtualDisplay(int width, int height);
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;
  bool ok() const { return number_ >= 0; }
  // ":<number>"
  std::string name() const { return ":" + std::to_string(number_); }
  const std::string& log() const { return logPath_; }

 private:
  int number_ = -1;
  pid_t pid_ = -1;
  std::string logPath_;
};

// One tappable view of the screen, as the inspection hook lists it.
struct ShownView {
  ui::Rect frame;    // its visible part, window points
  std::string kind;  // control, cell, tap or text
  std::string className;
  std::string text;  // the texts it shows, " | " between them
  std::string icon;  // a button's picture, as a digest of its pixels ("" when none)
  // Where a tap reaches it when its middle is covered (a floating player
  // over a button's middle).
  std::optional<ui::Point> reach;
  ui::Point centre() const { return {frame.x() + frame.width() / 2, frame.y() + frame.height() / 2}; }
  // Where a tap lands on it.
  ui::Point tapPoint() const { return reach ? *reach : centre(); }
};

// A toast the program's toast centre was asked to show and has not taken away yet.
struct ShownToast {
  double alpha = 0;        // as drawn (0 when not on the window)
  bool shrinking = false;  // fading out
  ui::Rect box;            // in whole window points
  std::string text;        // what it was asked to show
  // Faded in and not yet fading out.
  bool whole() const { return alpha >= 1 && !shrinking; }
};

// An alert that shows.
struct ShownAlert {
  bool drawn = false;  // its box is on the window
  ui::Rect box;        // its white box, window points
  std::string text;    // "<title> | <message>"
};

// What the inspection hook answered about the screen.
struct ScreenState {
  bool answered = false;
  bool moving = false;  // an animation runs or a list scrolls by itself
  std::optional<ShownToast> toast;
  std::vector<ShownAlert> alerts;
  std::string controller;          // the top screen's class
  int stack = 0;                   // how deep it stands (screens presented and pushed on the way)
  std::string undrawn;             // the top screen's class when it is asked for but not on the window
  std::vector<std::string> shown;  // every controller shown
  std::string responder;           // the first responder's class
  std::vector<ShownView> views;    // what a tap reaches
  std::vector<ShownView> outside;  // labels drawn beyond the window's edges
  bool shows(const std::string& controllerClass) const;
  // The first view of the class (any when empty) whose text contains `text` (any when empty).
  const ShownView* find(const std::string& className, const std::string& text = "") const;
};

class WindowDriver {
 public:
  struct Options {
    // The program (nil: the test build's ruxi) and its arguments.
    std::string program;
    std::vector<std::string> arguments;
    // The service the program talks to, as scripts/run points it there (nil: none).
    const devservertest::DevServerProcess* service = nullptr;
    // More variables of its environment ("NAME=value").
    std::vector<std::string> environment;
    // A name for its artefacts and log ("client", "friend").
    std::string name = "client";
    // The home folder to use (nil: a new one in the driver's temporary folder);
    // a relaunch passes the last run's.
    std::string home;
    // A sound file the microphone plays (raw signed 16-bit stereo 44.1 kHz; nil: silence).
    std::string microphone;
    // The demo phone scripts/run gives the client (scripts/demo-phone: outside
    // apps installed, an address book, a position, a photo library and a
    // camera of the service's demo pictures, a microphone), seeded in the
    // driver's folder; needs `service`.
    bool demoPhone = false;
  };
  explicit WindowDriver(Options options);
  ~WindowDriver();
  WindowDriver(const WindowDriver&) = delete;
  WindowDriver& operator=(const WindowDriver&) = delete;

  // Starts the display and the program; true once the window is mapped and the
  // program's main loop answers the inspection hook.
  bool start();
  // Ends the program (and keeps its home); start() again relaunches it.
  void stopProgram();
  // Ends the X server under the running program, as a display goes away
  // (a session ends); start() afterwards starts another.
  void endDisplay();
  // The program is still running (no crash, no exit).
  bool running();
  // How the program ended ("" while it runs): "exit N" or "signal N".
  const std::string& ended() const { return ended_; }
  // Real seconds the last start took until the window was up and its main loop answered.
  double startSeconds() const { return startSeconds_; }

  // ---- Input (window points) ----
  void tap(ui::Point p);
  void tap(const ShownView& view) { tap(view.tapPoint()); }
  void longPress(ui::Point p, double seconds = 0.8);
  // A finger drag over `seconds`, resting at the end before it lifts (no velocity).
  void drag(ui::Point from, ui::Point to, double seconds = 0.6);
  // A flick: a quick stroke released while moving.
  void flick(ui::Point from, ui::Point to, double seconds = 0.12);
  // One key by its X keysym name ("Return", "BackSpace", "Escape"), with Control held when asked.
  void key(const std::string& keysymName, bool control = false);
  // Types the UTF-8 text a character at a time (each read by the window before the next).
  void typeText(const std::string& text);

  // ---- The screen ----
  // The window's pixels as the X server shows them (one pixel a point).
  testsupport::ScreenPicture screenshot();
  // Writes a screenshot to the output folder (a person looks at it); answers the path.
  std::string saveScreenshot(const std::string& name);
  // The inspection hook's answer ("views").
  ScreenState screen();
  // Real seconds the main loop took to answer a posted probe (-1: it did not
  // answer within 30 s, or the program is gone); `activity` gets the
  // background activities then in flight.
  double probe(int* activity = nullptr);
  // A probe's whole answer.
  struct Probe {
    double seconds = -1;  // the round trip (-1: no answer)
    // The seconds the main loop took to take it up, less the time it waited
    // for a processor: what the program itself held its input for, whatever
    // else the machine runs.
    double held = -1;
    int busy = 0;         // background activities in flight
    bool moving = false;  // an animation runs or a list scrolls by itself
  };
  Probe probeLoop();
  // The moving, toast and alert lines alone (a cheaper question than screen()).
  ScreenState toastAndAlerts();
  // The program's own picture of its window (scale 2), written to `path`.
  bool renderTo(const std::string& path);
  // Points where the window shows something else than the program's own
  // picture of its frame (a point matches one of its 2 x 2 device pixels), on
  // a frame that stood still around the rendering; -1 when the window never
  // stood still within the budget. A frame the program drew that the window
  // does not show is a screen asked for and not drawn.
  long pointsUnlikeOwnFrame(double budget = kBudget);
  // Whether the window draws the text the program shows, as the program
  // draws it: the view showing it (a label, a button's title, a field; see
  // the hook's text-drawing) is found and the window's points over its box
  // are the program's own frame there, where the view adds ink of its own
  // (the frame differs with it hidden: not covered, not the colour of what
  // lies under it). Waits within the budget for the screen to settle; ""
  // when drawn, else what was seen (a screenshot's path with it).
  std::string textDrawn(const std::string& text, double budget = 20) { return textDrawn(text, {}, budget); }
  // The same for a view whose box's middle lies in the area (window points).
  std::string textDrawn(const std::string& text, const ui::Rect& area, double budget = 20);
  // A toast of the text, watched for within the budget from now: asked for,
  // seen in the window as the toast centre draws that text (its own drawing,
  // the box and the words), then gone. "" or what was seen.
  std::string toastSeen(const std::string& text, double budget = 20);
  // The toast asked for now (if any) was seen drawn as the toast centre
  // draws its text, within the time it showed: "" when none is asked, it
  // was drawn, or it went before the driver could look at it whole twice.
  std::string toastShownNowIsDrawn();
  // Whether the alert's box is drawn (white around its buttons) and each of
  // its buttons' titles; "" or what was seen.
  std::string alertDrawn(const ShownAlert& alert, const std::vector<std::string>& buttons);

  // ---- Waits (real time, on conditions) ----
  bool waitFor(const std::function<bool()>& pred, double budget = kBudget);
  // Until the controller class shows on the window.
  bool waitForShown(const std::string& controllerClass, double budget = kBudget);
  // Until a view of the class with the text is tappable; answers it.
  std::optional<ShownView> waitForView(const std::string& className, const std::string& text = "",
                                       double budget = kBudget);
  // Until the program's background work (requests, downloads, decoding) has
  // ended: a tap then meets the screen its replies made, not a reply racing it.
  bool waitForQuiet(double budget = kBudget);
  // Until the screen stops changing (two screenshots `interval` seconds apart
  // are the same, each after the main loop went round: the frame it was
  // drawing is on the window).
  bool waitForStill(double budget = kBudget, double interval = 0.3);
  // Until the screen is at rest as a person waits for it before a tap: the
  // program's background work ended, nothing moving (no animation, no list
  // coasting), and the window's pixels standing still.
  bool waitForRest(double budget = kBudget);

  // ---- Logs and folders ----
  std::string log() const;
  // A sanitizer's report or a crash in the program's log ("" when none).
  std::string problemInLog() const;
  const std::string& home() const { return home_; }
  const std::string& name() const { return options_.name; }
  const std::string& folder() const { return dir_; }
  // What the speaker played so far (raw signed 16-bit samples, as SDL's file device writes them).
  std::vector<int16_t> speakerSamples() const;
  // Leaves the last screenshots and both logs in the output folder (done on a failure at the end).
  void leaveArtefacts();

 private:
  std::string ask(const std::string& question, double* seconds = nullptr);
  // A screenshot of the toast of the text whole: taken once the main loop
  // went round twice, kept only when the toast is still whole after it.
  std::optional<testsupport::ScreenPicture> toastLookedAtWhole(const std::string& text);
  void motion(ui::Point p);
  void button(bool down);
  void sync();
  void remember(const testsupport::ScreenPicture& picture);
  ui::Point toRoot(ui::Point p);
  bool findWindow();

  Options options_;
  std::string dir_;
  std::string home_;
  std::string socket_;
  std::string logPath_;
  std::string speakerPath_;
  // The demo phone's settings, made at the first start (options_.demoPhone).
  std::vector<std::string> demoPhone_;
  std::unique_ptr<VirtualDisplay> display_;
  void* x_ = nullptr;  // Display*
  unsigned long window_ = 0;
  int windowX_ = 0, windowY_ = 0, windowW_ = 0, windowH_ = 0;
  pid_t pid_ = -1;
  std::string ended_;
  bool pointerInWindow_ = false;
  std::deque<testsupport::ScreenPicture> recent_;
  bool artefactsLeft_ = false;
  double startSeconds_ = 0;
};

// The hook's answer as text, for a failure's message.
std::string describe(const ScreenState& state);

// The output folder of the running test (created): $RUXI_TEST_OUTPUT or the
// working folder, then window/<suite>.<test>.
std::string outputFolder();

}  // namespace windowtest
