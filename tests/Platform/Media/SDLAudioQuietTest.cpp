// Where no sound card is reachable, opening the desktop's sound device fails
// with SDL's own explanation, and the ALSA library's lines never reach the
// terminal: the program reports the failure itself, in one line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "Platform/Media/AudioQueue.h"
#include "Platform/Media/SDLAudioDevice.h"

namespace {

// What the process writes to its standard error while fn runs.
std::string sdlQuietStderrOf(const std::function<void()>& fn) {
  std::fflush(stderr);
  char path[] = "/tmp/ruxi-stderr-XXXXXX";
  const int capture = mkstemp(path);
  unlink(path);
  const int saved = dup(2);
  dup2(capture, 2);
  fn();
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  std::string text;
  char buffer[4096];
  lseek(capture, 0, SEEK_SET);
  for (ssize_t n; (n = read(capture, buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
  close(capture);
  return text;
}

TEST(SDLAudioQuiet, ANoCardFailureLeavesTheSoundLibrarysLinesOut) {
  // ALSA alone, asked for a card that no machine has: what a desktop without
  // a sound card gives.
  setenv("SDL_AUDIODRIVER", "alsa", 1);
  setenv("ALSA_CARD", "ruxi-no-such-card", 1);
  media::OSStatus status = media::kNoErr;
  std::string error;
  const std::string printed = sdlQuietStderrOf([&] {
    media::SDLOutputDevice speaker;
    status = speaker.start();
    error = media::SDLAudioDevice::lastError();
  });
  unsetenv("ALSA_CARD");
  unsetenv("SDL_AUDIODRIVER");
  EXPECT_EQ(status, media::kQueueInvalidDeviceError);
  EXPECT_NE(error.find("ALSA"), std::string::npos) << error;
  EXPECT_EQ(printed.find("ALSA lib"), std::string::npos) << printed;
  EXPECT_EQ(printed, "");
}

}  // namespace
