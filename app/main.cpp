// ruxi: the phone client, in a desktop window or headless.
//
//   ruxi                     the phone screen in a desktop window (headless
//                            when there is no display)
//   ruxi --headless          runs without a window
//   ruxi --screenshot FILE   renders the key window to a PNG and exits, once
//                            the screen's requests and image loads have
//                            settled (at most 20 seconds)
//   ruxi --run-seconds N     stops after N seconds (with the above)
//   ruxi --background-at S   goes to the background after S seconds and
//                            returns to the foreground a moment later
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Class/App/AppDelegate.h"
#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Class/Controllers/RUXI-Common/TZAlertView.h"
#include "Class/RUXI-Common/Statistics/FWStat.h"
#include "Class/RUXI-Common/Statistics/QVDataMonitor.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/FloatingPoint.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Media/AudioHardware.h"
#include "Platform/Media/SDLAudioDevice.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/FrameBuffer.h"
#include "Platform/UI/InspectionHook.h"
#include "Platform/UI/MemoryWarningMonitor.h"
#include "Platform/UI/RemoteNotifications.h"
#include "Platform/UI/TextMeasurer.h"
#include "Platform/UI/Window.h"
#include "Platform/UI/WindowHost.h"
#include "app/DeviceSettings.h"

namespace {

// A screenshot waits this long at most for the screen to settle.
constexpr double kScreenshotTimeLimit = 20;
// Settled: no request, download or decoding in flight for this long, longer
// than the list screens wait after a reload before they ask their visible rows
// for images (0.3 s) and than a load-more row waits before asking for a page.
constexpr double kScreenshotQuietSpell = 1.0;

// Runs the main loop until the launch's and the screen's requests and image
// loads have settled (background activity has stayed at none for the quiet
// spell) or the time limit has passed; answers whether they settled.
bool runUntilSettled() {
  auto& loop = fnd::RunLoop::main();
  const double start = fnd::now();
  double quietSince = -1;
  while (fnd::now() - start < kScreenshotTimeLimit) {
    loop.runOnce(fnd::kDefaultRunLoopMode, 0.05);
    if (fnd::Activity::inFlight() > 0) {
      quietSince = -1;
    } else if (quietSince < 0) {
      quietSince = fnd::now();
    } else if (fnd::now() - quietSince >= kScreenshotQuietSpell) {
      loop.drain();
      return true;
    }
  }
  loop.drain();
  return false;
}

void reportProblems(const ruxiapp::DeviceSettings& device) {
  for (const std::string& problem : device.problems) std::fprintf(stderr, "ruxi: %s\n", problem.c_str());
}

void usage(FILE* out) {
  std::fprintf(out,
               "usage: ruxi [--headless] [--screenshot FILE] [--run-seconds N] [--background-at S] [--help]\n"
               "  --headless         run without a window\n"
               "  --screenshot FILE  render the screen to a PNG file once it has settled and exit\n"
               "  --run-seconds N    stop after N seconds\n"
               "  --background-at S  go to the background after S seconds, back a moment later\n");
}

int runProgram(int argc, char** argv) {
  fnd::restoreFloatingPointDefaults();
  bool headless = false;
  std::string screenshot;
  double runSeconds = 0;
  double backgroundAt = -1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      usage(stdout);
      return 0;
    } else if (std::strcmp(argv[i], "--headless") == 0) {
      headless = true;
    } else if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
      screenshot = argv[++i];
    } else if (std::strcmp(argv[i], "--run-seconds") == 0 && i + 1 < argc) {
      runSeconds = std::atof(argv[++i]);
    } else if (std::strcmp(argv[i], "--background-at") == 0 && i + 1 < argc) {
      backgroundAt = std::atof(argv[++i]);
    } else {
      std::fprintf(stderr, "ruxi: unknown option %s\n", argv[i]);
      usage(stderr);
      return 2;
    }
  }

  // The program measures and draws text with the real font.
  ui::TextMeasurer::useBackend(ui::TextMeasurer::Backend::Pango);

  // The phone's capabilities (apps installed, text messages, the address book
  // and its permission, the store, the outbox) are settings of the run, given
  // to the stand-ins before the launch asks for any of them.
  ruxiapp::DeviceSettings device = ruxiapp::readDeviceSettings();
  ruxiapp::applyDeviceSettings(device);
  reportProblems(device);

  // The statistics centre and the analytics front follow the application's
  // life-cycle notifications from here on.
  FWStat::getInstance();
  QVDataMonitor::getInstance();

  // The application delegate runs the launch and builds the window over the
  // splash screen, which hands over to the main tabs.
  auto delegate = AppDelegate::sharedAppDelegate();
  ui::Application::shared().setDelegate(delegate);
  ui::Application::shared().finishLaunching();
  fnd::RunLoop::main().drain();
  auto window = delegate->window();

  if (!screenshot.empty()) {
    // The picture a person would see: the main tabs, their rows with their photos.
    if (!runUntilSettled())
      std::fprintf(stderr, "ruxi: the screen did not settle within %.0f s; taking the picture as it is\n",
                   kScreenshotTimeLimit);
    // The same tiles a window's frame is drawn from.
    ui::ImageRef shot = ui::FrameBuffer::renderFull(*window);
    if (!shot || !shot->writeToFile(screenshot)) {
      std::fprintf(stderr, "ruxi: cannot write %s\n", screenshot.c_str());
      return 1;
    }
    return 0;
  }

  ui::WindowHost::Options options;
  options.headless = headless;
  options.runSeconds = runSeconds;
  ui::WindowHost host(options);
  bool soundCard = false;
  if (!host.isHeadless()) {
    // In a window the sound goes to the desktop's card; headless runs keep the
    // quiet virtual output.
    auto speaker = std::make_shared<media::SDLOutputDevice>();
    if (speaker->start() == media::kNoErr) {
      media::AudioHardware::shared().setOutputDevice(speaker);
      soundCard = true;
    } else {
      std::fprintf(stderr, "ruxi: no sound device (%s); playing silently\n",
                   media::SDLAudioDevice::lastError().c_str());
    }
  }
  // The microphone as set: a sound file, silence, or the desktop's (opened
  // when a recording starts) where there is a sound card.
  device.problems.clear();
  media::AudioHardware::shared().setInputDevice(ruxiapp::microphoneFor(device, soundCard));
  reportProblems(device);
  if (backgroundAt >= 0) {
    constexpr double kBackgroundSpell = 0.1;
    fnd::dispatchAfter(backgroundAt, fnd::mainQueue(),
                       [] { ui::Application::shared().setApplicationState(ui::ApplicationState::Background); });
    fnd::dispatchAfter(backgroundAt + kBackgroundSpell, fnd::mainQueue(),
                       [] { ui::Application::shared().setApplicationState(ui::ApplicationState::Active); });
  }
  // The platform warns of memory once the footprint passes its limit (a setting).
  ui::MemoryWarningMonitor::shared().start();
  // Pushes arrive through the drop folder (scripts/push writes there).
  ui::RemoteNotifications::shared().startWatching();
  // Tests that drive the window from outside ask it what it shows (off unless RUXI_INSPECT_SOCKET is set),
  // the toasts included: what the toast centre was asked to show, and how it draws a text.
  ui::InspectionHook::setToastSource(
      {[] {
         const auto& centre = TZAlertCenter::defaultCenter();
         return ui::InspectionHook::Toast{centre->active(), centre->alertView()->text(), centre->alertView()};
       },
       [](const std::string& text) -> std::shared_ptr<ui::View> {
         return TZAlertCenter::defaultCenter()->drawingOf(text);
       }});
  ui::InspectionHook::startFromEnvironment();
  int status = host.run();
  ui::Application::shared().terminate();
  fnd::RunLoop::main().drain();
  // Close the sound card before SDL goes down with the window host.
  media::AudioHardware::shared().setOutputDevice(nullptr);
  media::AudioHardware::shared().setInputDevice(nullptr);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  int status = runProgram(argc, argv);
  // Transfers still finishing on their own threads use process-wide objects to
  // the last moment: the process ends here, as a phone ends an app, without
  // destroying those objects under them.
  std::fflush(nullptr);
  std::_Exit(status);
}
