#include "Platform/UI/WindowHost.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Renderer.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/Touch.h"
#include "Platform/UI/Window.h"

namespace ui {

struct WindowHost::Impl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int textureW = 0;
  int textureH = 0;
  bool running = true;
  std::shared_ptr<Touch> touch;
};

bool WindowHost::displayUnavailable() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (!x || !*x) && (!w || !*w);
}

WindowHost::WindowHost(Options options) : impl_(std::make_unique<Impl>()), options_(std::move(options)) {
  headless_ = options_.headless || displayUnavailable();
  if (headless_) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    // Without a video driver the host still runs the loop headless.
    headless_ = true;
    return;
  }
  if (headless_) return;
  Size s = Screen::main().size();
  impl_->window = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   static_cast<int>(s.width), static_cast<int>(s.height),
                                   SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!impl_->window) {
    std::fprintf(stderr, "ruxi: no window (%s); running headless\n", SDL_GetError());
    headless_ = true;
    return;
  }
  // Frames are painted on the CPU; the software renderer only scales them and
  // works on every X server (an accelerated one shows black without GL).
  impl_->renderer = SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_SOFTWARE);
  if (!impl_->renderer) impl_->renderer = SDL_CreateRenderer(impl_->window, -1, 0);
  if (!impl_->renderer) std::fprintf(stderr, "ruxi: no SDL renderer: %s\n", SDL_GetError());
  SDL_StartTextInput();
}

WindowHost::~WindowHost() {
  if (impl_->texture) SDL_DestroyTexture(impl_->texture);
  if (impl_->renderer) SDL_DestroyRenderer(impl_->renderer);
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

int WindowHost::run() {
  auto start = std::chrono::steady_clock::now();
  auto& loop = fnd::RunLoop::main();
  while (impl_->running) {
    if (options_.runSeconds > 0) {
      double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (elapsed >= options_.runSeconds) break;
    }
    auto key = Application::shared().keyWindow();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT: impl_->running = false; break;
        case SDL_MOUSEBUTTONDOWN:
          if (e.button.button == SDL_BUTTON_LEFT) sendTouch(key, impl_->touch, TouchPhase::Began, {double(e.button.x), double(e.button.y)});
          break;
        case SDL_MOUSEMOTION:
          if (impl_->touch) sendTouch(key, impl_->touch, TouchPhase::Moved, {double(e.motion.x), double(e.motion.y)});
          break;
        case SDL_MOUSEBUTTONUP:
          if (e.button.button == SDL_BUTTON_LEFT) sendTouch(key, impl_->touch, TouchPhase::Ended, {double(e.button.x), double(e.button.y)});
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
          if (auto* r = Responder::currentFirstResponder()) {
            if (e.key.keysym.sym == SDLK_BACKSPACE) r->deleteBackward();
            if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) r->insertText("\n");
          }
          break;
        default: break;
      }
    }
    // Work for up to one frame, then paint.
    loop.runOnce(fnd::kDefaultRunLoopMode, 0.016);
    loop.drain();
    View::layoutPendingViews();
    if (!headless_ && key && impl_->renderer) {
      double scale = Screen::main().scale();
      ImageRef frame = Renderer::render(*key, scale);
      if (frame) {
        if (!impl_->texture || impl_->textureW != frame->pixelWidth() || impl_->textureH != frame->pixelHeight()) {
          if (impl_->texture) SDL_DestroyTexture(impl_->texture);
          impl_->texture = SDL_CreateTexture(impl_->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                             frame->pixelWidth(), frame->pixelHeight());
          impl_->textureW = frame->pixelWidth();
          impl_->textureH = frame->pixelHeight();
        }
        SDL_UpdateTexture(impl_->texture, nullptr, frame->pixels().data(), frame->pixelWidth() * 4);
        SDL_RenderClear(impl_->renderer);
        SDL_RenderCopy(impl_->renderer, impl_->texture, nullptr, nullptr);
        SDL_RenderPresent(impl_->renderer);
      }
    }
  }
  return 0;
}

}  // namespace ui
