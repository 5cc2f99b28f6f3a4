#include "Platform/UI/WindowHost.h"

#include <SDL.h>
#include <poll.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/RunLoopSources.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/DisplayConnection.h"
#include "Platform/UI/FrameBuffer.h"
#include "Platform/UI/Renderer.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/Touch.h"
#include "Platform/UI/Window.h"

namespace ui {

namespace {
constexpr const char* kHeadlessNotice =
    "running without a window. To see the screen, render it to a picture: ruxi --screenshot FILE\n";
}  // namespace

struct WindowHost::Impl {
  SDL_Window* window = nullptr;
  bool running = true;
  std::shared_ptr<Touch> touch;
  // The window's last frame, redrawn where it changed.
  FrameBuffer frame;
  bool needsPresent = true;
  // The display connection as a source of the main loop while run() runs.
  std::shared_ptr<fnd::RunLoopSource> display;
};

bool WindowHost::displayUnavailable() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (!x || !*x) && (!w || !*w);
}

WindowHost::WindowHost(Options options) : impl_(std::make_unique<Impl>()), options_(std::move(options)) {
  headless_ = options_.headless || displayUnavailable();
  if (!options_.headless && headless_) {
    std::fprintf(stderr, "ruxi: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set); %s", kHeadlessNotice);
  }
  if (headless_) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    // Without a video driver the host still runs the loop headless.
    if (!headless_) std::fprintf(stderr, "ruxi: no video (%s); %s", SDL_GetError(), kHeadlessNotice);
    headless_ = true;
    return;
  }
  if (headless_) return;
  Size s = Screen::main().size();
  impl_->window = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   static_cast<int>(s.width), static_cast<int>(s.height),
                                   SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!impl_->window) {
    std::fprintf(stderr, "ruxi: no window (%s); %s", SDL_GetError(), kHeadlessNotice);
    headless_ = true;
    return;
  }
  // Frames are painted on the CPU and written into the window's own
  // framebuffer (shared memory on X11), which works on every X server; never a
  // GL-backed one: left to itself SDL opens a probe GL context to decide,
  // which loads the software GL stack (about 60 MB) into the process for
  // nothing.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (!SDL_GetWindowSurface(impl_->window)) std::fprintf(stderr, "ruxi: no window surface: %s\n", SDL_GetError());
  SDL_StartTextInput();
}

WindowHost::~WindowHost() {
  if (impl_->window) SDL_DestroyWindow(impl_->window);
  SDL_Quit();
}

void WindowHost::stop() { impl_->running = false; }

namespace {

// Points a wheel notch drags the content.
constexpr double kWheelStep = 40;

void sendTouch(const std::shared_ptr<Window>& w, std::shared_ptr<Touch>& touch, TouchPhase phase, Point p) {
  if (!w) return;
  if (phase == TouchPhase::Began) {
    touch = std::make_shared<Touch>();
    touch->setWindowLocation(p);
  }
  if (!touch) return;
  touch->setWindowLocation(p);
  touch->setPhase(phase);
  touch->setTimestamp(fnd::now());
  w->sendTouch(touch);
  if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) touch.reset();
}

}  // namespace

namespace {

// The window's display connection as a source of the main loop: the loop's
// one wait ends when the X server has something for the window (input, an
// expose), beside the loop's sockets, posted work and timers. Before the loop
// sleeps, what the server sent already is read into SDL's queue, so the
// socket being quiet means there is nothing more to read; events in the queue
// end the outermost wait at once (the host handles them after the turn), while
// a nested wait (a synchronous request inside a callback) only reads them in,
// to be handled when the outermost turn comes back.
class DisplaySource : public fnd::RunLoopSource {
 public:
  explicit DisplaySource(int fd) : fd_(fd) {}
  double prepare(std::vector<fnd::WaitDescriptor>& fds, bool nested) override {
    SDL_PumpEvents();
    if (!nested && SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return 0;
    if (fd_ < 0) return kUnwatchedPoll;
    fds.push_back(fnd::WaitDescriptor{fd_, POLLIN, 0});
    return -1;
  }
  void dispatch(const fnd::WaitDescriptor*, size_t) override {}

 private:
  // A display whose connection cannot be watched (not X) is looked at this often.
  static constexpr double kUnwatchedPoll = 0.01;
  int fd_;
};

// What woke the main loop over the run, for a test that checks a quiet window
// sleeps: written at the end of run() to the file RUXI_LOOP_STATS names.
void writeLoopStatistics(const fnd::RunLoop& loop) {
  const char* path = std::getenv("RUXI_LOOP_STATS");
  if (!path || !*path) return;
  const fnd::WakeCounts c = fnd::runLoopWakeCounts(loop);
  if (FILE* f = std::fopen(path, "w")) {
    std::fprintf(f, "sleeps %llu work %llu timers %llu sources %llu empty %llu\n",
                 static_cast<unsigned long long>(c.sleeps), static_cast<unsigned long long>(c.forWork),
                 static_cast<unsigned long long>(c.forTimers), static_cast<unsigned long long>(c.forSources),
                 static_cast<unsigned long long>(c.empty));
    std::fclose(f);
  }
}

double realNow() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

}  // namespace

bool WindowHost::handleEvent(const SDL_Event& e) {
  auto key = Application::shared().keyWindow();
  switch (e.type) {
    case SDL_QUIT: impl_->running = false; break;
    case SDL_WINDOWEVENT:
      // The desktop lost the window's pixels (uncovered, resized): show the
      // kept frame again; nothing is drawn anew.
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        impl_->needsPresent = true;
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT)
        sendTouch(key, impl_->touch, TouchPhase::Began, {double(e.button.x), double(e.button.y)});
      break;
    case SDL_MOUSEMOTION:
      if (impl_->touch) sendTouch(key, impl_->touch, TouchPhase::Moved, {double(e.motion.x), double(e.motion.y)});
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT)
        sendTouch(key, impl_->touch, TouchPhase::Ended, {double(e.button.x), double(e.button.y)});
      break;
    case SDL_MOUSEWHEEL:
      // A wheel notch is a short finger drag at the pointer (same touch
      // path, so scroll views and their delegates see a drag), released
      // at rest.
      if (!impl_->touch && (e.wheel.x != 0 || e.wheel.y != 0)) {
        int mx = 0, my = 0;
        SDL_GetMouseState(&mx, &my);
        Point from{double(mx), double(my)};
        Point to{from.x + e.wheel.x * kWheelStep, from.y + e.wheel.y * kWheelStep};
        std::shared_ptr<Touch> wheel;
        sendTouch(key, wheel, TouchPhase::Began, from);
        sendTouch(key, wheel, TouchPhase::Moved, to);
        sendTouch(key, wheel, TouchPhase::Ended, to);
      }
      break;
    case SDL_TEXTINPUT:
      if (auto* r = Responder::currentFirstResponder()) r->insertText(e.text.text);
      break;
    case SDL_KEYDOWN:
      // The keyboard's media keys are the remote control's buttons.
      switch (e.key.keysym.sym) {
        case SDLK_AUDIOPLAY: Application::shared().sendRemoteControlEvent(103); break;
        case SDLK_AUDIOSTOP: Application::shared().sendRemoteControlEvent(102); break;
        case SDLK_AUDIONEXT: Application::shared().sendRemoteControlEvent(104); break;
        case SDLK_AUDIOPREV: Application::shared().sendRemoteControlEvent(105); break;
        default: break;
      }
      // Escape answers an alert drawn in the key window with its cancel button.
      if (e.key.keysym.sym == SDLK_ESCAPE) {
        if (key) AlertView::answerEscapeKey(*key);
        break;
      }
      if (auto* r = Responder::currentFirstResponder()) {
        if (e.key.keysym.sym == SDLK_BACKSPACE) r->deleteBackward();
        if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) r->insertText("\n");
      }
      break;
    default: return false;
  }
  return true;
}

namespace {

// The window's pixel of a frame pixel: a frame pixel is premultiplied ARGB
// shown over black, as a blended copy onto a cleared window shows it.
inline uint32_t shownPixel(uint32_t p) {
  const uint32_t a = p >> 24;
  if (a == 0xFF) return p;
  auto ch = [a](uint32_t c) { return c * a / 255; };
  return 0xFF000000u | ch(p >> 16 & 0xFF) << 16 | ch(p >> 8 & 0xFF) << 8 | ch(p & 0xFF);
}

// Copies the frame's rectangle `r` (frame pixels) into the window surface,
// scaled to the surface by the nearest pixel (the middle one of the pixels a
// window pixel covers: at scale 2, the lower right of its 2 x 2), and answers
// the window's rectangle it wrote.
SDL_Rect copyToWindow(const FrameBuffer& frame, SDL_Surface* surface, const PixelRect& r) {
  const int fw = frame.pixelWidth(), fh = frame.pixelHeight();
  const int sw = surface->w, sh = surface->h;
  // The window's columns and rows whose pixel lies in r.
  auto first = [](int from, int frameSide, int side) {
    // The smallest d with (2d + 1) * frameSide / (2 * side) >= from.
    long long d = (2LL * from * side - frameSide + 2LL * frameSide - 1) / (2LL * frameSide);
    return static_cast<int>(std::max(0LL, d));
  };
  const int x0 = first(r.x, fw, sw), x1 = std::min(sw, first(r.x + r.width, fw, sw));
  const int y0 = first(r.y, fh, sh), y1 = std::min(sh, first(r.y + r.height, fh, sh));
  if (x0 >= x1 || y0 >= y1) return {0, 0, 0, 0};
  const unsigned char* data = frame.data();
  const size_t stride = static_cast<size_t>(frame.stride());
  const bool direct =
      surface->format->format == SDL_PIXELFORMAT_RGB888 || surface->format->format == SDL_PIXELFORMAT_ARGB8888;
  std::vector<int> columns(static_cast<size_t>(x1 - x0));
  for (int x = x0; x < x1; ++x)
    columns[static_cast<size_t>(x - x0)] =
        static_cast<int>(std::min<long long>(fw - 1, (2LL * x + 1) * fw / (2LL * sw)));
  for (int y = y0; y < y1; ++y) {
    const int fy = static_cast<int>(std::min<long long>(fh - 1, (2LL * y + 1) * fh / (2LL * sh)));
    const auto* from = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(fy) * stride);
    auto* row = static_cast<unsigned char*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch;
    if (direct && sw == fw) {
      // Pixel for pixel (the usual window): the row travels whole and only
      // its few translucent pixels are mended, so an animation's frames cost
      // a copy rather than a look-up per pixel.
      auto* to = reinterpret_cast<uint32_t*>(row);
      std::memcpy(to + x0, from + x0, static_cast<size_t>(x1 - x0) * sizeof(uint32_t));
      for (int x = x0; x < x1; ++x)
        if (from[x] < 0xFF000000u) to[x] = shownPixel(from[x]);
    } else if (direct) {
      auto* to = reinterpret_cast<uint32_t*>(row);
      for (int x = x0; x < x1; ++x) to[x] = shownPixel(from[columns[static_cast<size_t>(x - x0)]]);
    } else {
      const int bpp = surface->format->BytesPerPixel;
      for (int x = x0; x < x1; ++x) {
        const uint32_t p = shownPixel(from[columns[static_cast<size_t>(x - x0)]]);
        const uint32_t v = SDL_MapRGB(surface->format, p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF);
        std::memcpy(row + static_cast<size_t>(x) * bpp, &v, static_cast<size_t>(std::min(bpp, 4)));
      }
    }
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

void WindowHost::present() {
  auto key = Application::shared().keyWindow();
  if (headless_ || !key || !impl_->window) return;
  double scale = Screen::main().scale();
  bool drew = impl_->frame.update(*key, scale);
  if (!drew && !impl_->needsPresent) return;
  // The window's framebuffer (made again by SDL after a resize).
  SDL_Surface* surface = SDL_GetWindowSurface(impl_->window);
  if (!surface || !surface->pixels || surface->w <= 0 || surface->h <= 0) return;
  const FrameBuffer& frame = impl_->frame;
  if (!frame.data() || frame.pixelWidth() <= 0 || frame.pixelHeight() <= 0) return;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  std::vector<SDL_Rect> shown;
  if (impl_->needsPresent) {
    // The desktop lost the window's pixels (or never had them): all of them.
    shown.push_back(copyToWindow(frame, surface, {0, 0, frame.pixelWidth(), frame.pixelHeight()}));
  } else {
    // Only the pixels that changed travel to the window: the repainted tiles
    // and a scroll's moved area (its moved pixels are in no repainted tile).
    frame.copyChanged([&](const PixelRect& r, const unsigned char*) {
      const SDL_Rect w = copyToWindow(frame, surface, r);
      if (w.w > 0 && w.h > 0) shown.push_back(w);
    });
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  impl_->needsPresent = false;
  if (!shown.empty()) SDL_UpdateWindowSurfaceRects(impl_->window, shown.data(), static_cast<int>(shown.size()));
}

int WindowHost::run() {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  // The longest single sleep; the loop wakes for anything sooner.
  constexpr double kLongestSleep = 3600;
  const double deadline = options_.runSeconds > 0 ? realNow() + options_.runSeconds : kInf;
  auto& loop = fnd::RunLoop::main();
  if (!headless_) {
    impl_->display = std::make_shared<DisplaySource>(displayConnectionFd(impl_->window));
    fnd::addRunLoopSource(loop, impl_->display);
  }
  impl_->needsPresent = true;
  while (impl_->running) {
    // Everything due now: posted work, due timers, then the layout pass and a
    // frame when a window changed.
    loop.drain();
    View::layoutPendingViews();
    present();
    if (!impl_->running) break;
    // Input read in while the loop ran (the display source reads it into
    // SDL's queue) is handled before the loop sleeps again.
    if (!headless_) {
      SDL_Event e;
      bool handled = false;
      while (impl_->running && SDL_PollEvent(&e)) {
        handleEvent(e);
        handled = true;
      }
      if (handled) continue;
    }
    double remaining = deadline - realNow();
    if (remaining <= 0) break;
    // The loop's one wait: input, posted work, the next timer and the sockets
    // of the main thread's transfers, whichever comes first.
    loop.runOnce(fnd::kDefaultRunLoopMode, std::min(remaining, kLongestSleep));
  }
  if (impl_->display) {
    fnd::removeRunLoopSource(loop, impl_->display.get());
    impl_->display.reset();
  }
  writeLoopStatistics(loop);
  return 0;
}

}  // namespace ui
