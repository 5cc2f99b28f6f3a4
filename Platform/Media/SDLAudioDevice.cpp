#include "Platform/Media/SDLAudioDevice.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstring>

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Media/AudioHardware.h"

namespace media {

namespace {

// At most this much captured audio waits for the main loop; older frames go.
constexpr size_t kSdlMaxCaptureSeconds = 5;

void sdlWake(const std::shared_ptr<std::atomic<bool>>& pending, bool output) {
  if (pending->exchange(true)) return;
  fnd::RunLoop::main().perform([pending, output] {
    pending->store(false);
    if (output)
      AudioHardware::shared().pumpOutput();
    else
      AudioHardware::shared().pumpCapture();
  });
}

void sdlSilentAlsaError(const char*, int, const char*, int, const char*, ...) {}

// With no sound card the ALSA library prints its own lines ("ALSA lib
// confmisc.c:855:(parse_card) cannot find card '0'" and more) to the terminal
// while SDL looks for a device; the caller reports the failure in its own
// words. SDL loads the library by name at run time, so its error handler is
// set the same way, once, when the library is there (and it stays loaded, so
// SDL finds the same library with the handler set).
void sdlQuietAlsa() {
  static const bool quiet = [] {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return false;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    auto setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
    return setHandler && setHandler(&sdlSilentAlsaError) == 0;
  }();
  (void)quiet;
}

}  // namespace

SDLAudioDevice::SDLAudioDevice() {
  sdlQuietAlsa();
  ok_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

SDLAudioDevice::~SDLAudioDevice() {
  if (ok_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string SDLAudioDevice::lastError() { return SDL_GetError(); }

// ---- Output ----

SDLOutputDevice::SDLOutputDevice(double rate, uint32_t channels, double latencySeconds)
    : rate_(rate),
      channels_(channels),
      latency_(latencySeconds),
      wakePending_(std::make_shared<std::atomic<bool>>(false)) {}

SDLOutputDevice::~SDLOutputDevice() { stop(); }

OSStatus SDLOutputDevice::start() {
  if (device_) return kNoErr;
  if (!sdl_.ok()) return kQueueInvalidDeviceError;
  SDL_AudioSpec want{}, have{};
  want.freq = int(rate_);
  want.format = AUDIO_S16SYS;
  want.channels = uint8_t(channels_);
  want.samples = 512;
  want.callback = &SDLOutputDevice::callback;
  want.userdata = this;
  // SDL converts to what the card takes; the mixer works at the rate asked for.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device_) return kQueueInvalidDeviceError;
  activity_ = std::make_unique<fnd::Activity>(fnd::Activity::Kind::Device);
  SDL_PauseAudioDevice(device_, 0);
  return kNoErr;
}

void SDLOutputDevice::stop() {
  if (!device_) return;
  SDL_CloseAudioDevice(device_);  // waits for a running callback
  device_ = 0;
  activity_.reset();
  std::lock_guard<std::mutex> lock(mutex_);
  ring_.clear();
}

size_t SDLOutputDevice::framesWanted() {
  if (!device_) return 0;
  std::lock_guard<std::mutex> lock(mutex_);
  size_t target = size_t(latency_ * rate_);
  size_t have = ring_.size() / channels_;
  return have >= target ? 0 : target - have;
}

void SDLOutputDevice::write(const int16_t* frames, size_t count) {
  std::lock_guard<std::mutex> lock(mutex_);
  ring_.insert(ring_.end(), frames, frames + count * channels_);
  written_ += int64_t(count);
}

size_t SDLOutputDevice::latencyFrames() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return ring_.size() / channels_;
}

void SDLOutputDevice::callback(void* self, uint8_t* stream, int len) {
  auto* d = static_cast<SDLOutputDevice*>(self);
  auto* out = reinterpret_cast<int16_t*>(stream);
  size_t samples = size_t(len) / 2;
  bool playing;
  {
    std::lock_guard<std::mutex> lock(d->mutex_);
    playing = !d->ring_.empty();
    size_t n = std::min(samples, d->ring_.size());
    std::copy_n(d->ring_.begin(), n, out);
    d->ring_.erase(d->ring_.begin(), d->ring_.begin() + long(n));
    std::fill(out + n, out + samples, int16_t(0));
  }
  d->played_ += int64_t(samples / d->channels_);
  if (playing) sdlWake(d->wakePending_, true);  // an idle card wakes nobody
}

// ---- Input ----

SDLInputDevice::SDLInputDevice(double rate, uint32_t channels)
    : rate_(rate), channels_(channels), wakePending_(std::make_shared<std::atomic<bool>>(false)) {}

SDLInputDevice::~SDLInputDevice() { stop(); }

OSStatus SDLInputDevice::start() {
  if (device_) return kNoErr;
  if (!sdl_.ok()) return kQueueInvalidDeviceError;
  SDL_AudioSpec want{}, have{};
  want.freq = int(rate_);
  want.format = AUDIO_S16SYS;
  want.channels = uint8_t(channels_);
  want.samples = 512;
  want.callback = &SDLInputDevice::callback;
  want.userdata = this;
  device_ = SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
  if (!device_) return kQueueInvalidDeviceError;
  activity_ = std::make_unique<fnd::Activity>(fnd::Activity::Kind::Device);
  SDL_PauseAudioDevice(device_, 0);
  return kNoErr;
}

void SDLInputDevice::stop() {
  if (!device_) return;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  activity_.reset();
  std::lock_guard<std::mutex> lock(mutex_);
  ring_.clear();
}

size_t SDLInputDevice::available() {
  std::lock_guard<std::mutex> lock(mutex_);
  return ring_.size() / channels_;
}

size_t SDLInputDevice::read(int16_t* out, size_t frames) {
  std::lock_guard<std::mutex> lock(mutex_);
  size_t n = std::min(frames, ring_.size() / channels_) * channels_;
  std::copy_n(ring_.begin(), n, out);
  ring_.erase(ring_.begin(), ring_.begin() + long(n));
  return n / channels_;
}

void SDLInputDevice::callback(void* self, uint8_t* stream, int len) {
  auto* d = static_cast<SDLInputDevice*>(self);
  auto* in = reinterpret_cast<const int16_t*>(stream);
  {
    std::lock_guard<std::mutex> lock(d->mutex_);
    d->ring_.insert(d->ring_.end(), in, in + size_t(len) / 2);
    size_t cap = size_t(d->rate_) * d->channels_ * kSdlMaxCaptureSeconds;
    if (d->ring_.size() > cap) d->ring_.erase(d->ring_.begin(), d->ring_.begin() + long(d->ring_.size() - cap));
  }
  sdlWake(d->wakePending_, false);
}

}  // namespace media
