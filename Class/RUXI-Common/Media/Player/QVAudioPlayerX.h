// QVAudioPlayerX: plays one audio URL (a post's MP3, a voice clip, a music
// preview) through the streaming player. A URL the offline cache holds plays
// from its offline file (unscrambled when it was stored scrambled); any other
// URL streams while the segment cache ("segments2/<MD5 of the URL>" under the
// response cache's permanent store) fills, scrambled with the download scramble
// byte, so a second play of the same URL needs no network.
//
// States (state(), and what the delegate hears): the stream's states mapped to
// the player states: 0 stopped, 1 buffering, 2 playing, 3 paused, 5 finished;
// the stream's "finished" (4) reads 5 and its "failed" (5) reads 3. Reports of a
// stream that was replaced are ignored.
//
// Route: output to the loudspeaker unless the earpiece setting is on or a
// headset is connected ("HeadsetModeChanged" re-applies it at once). Pulling
// the headset (or the output device going away) while playing pauses and marks
// the pause as the player's own; a device coming back resumes only such a pause
// (never the user's). While a Bluetooth output is available the stream plays in
// the playback category.
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Object.h"

namespace media {
class AudioStream;
}
class QVAudioPlayerX;

class QVAudioPlayerXDelegate {
 public:
  virtual ~QVAudioPlayerXDelegate() = default;
  virtual void audioPlayerStateChanged(QVAudioPlayerX& player, unsigned long state) = 0;
};

class QVAudioPlayerX : public fnd::Object {
 public:
  QVAudioPlayerX();
  ~QVAudioPlayerX() override;
  RUXI_CLASS(QVAudioPlayerX, fnd::Object)

  // ---- Transport ----
  void playWithUrlDurationStartTime(const std::optional<std::string>& url, double duration, double startTime);
  void playWithUrlDuration(const std::optional<std::string>& url, double duration) {
    playWithUrlDurationStartTime(url, duration, 0);
  }
  // Plays again (from a pause, or from where a stop left it); a stream whose
  // data ended early starts anew where it stopped.
  void resume();
  // Only while playing; the pause is the user's.
  void pause();
  // Forgets the URL and its identity and stops the stream (kept until the next play).
  void stop();
  void seekToProgress(float progress);
  // The stream's headset routing flag.
  void useHeadset(bool headset);
  // The flag as the route rule wants it.
  void resetAudioRoute();

  // ---- Reading ----
  unsigned long state() const;
  double duration() const;
  double currentTime() const;
  double progress() const;
  float power() const;
  const std::optional<std::string>& url() const { return url_; }
  const std::optional<std::string>& urlId() const { return urlId_; }
  void setUrlId(std::optional<std::string> urlId) { urlId_ = std::move(urlId); }
  std::shared_ptr<QVAudioPlayerXDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<QVAudioPlayerXDelegate>& delegate) { delegate_ = delegate; }
  bool useSoftwareCodec() const { return useSoftwareCodec_; }
  void setUseSoftwareCodec(bool on) { useSoftwareCodec_ = on; }
  bool pauseFromInner() const { return pauseFromInner_; }
  // The stream of the current URL (tests, tools).
  const std::shared_ptr<media::AudioStream>& stream() const { return stream_; }

  // ---- The caches ----
  // YES when the offline cache has a file of the URL or its segment cache is complete.
  static bool audioAlreadyCachedWithUrl(const std::optional<std::string>& url);
  static std::string cachePathForUrl(const std::string& url);
  // The segment cache file when it is complete, else nil (the offline downloads copy it).
  static std::optional<std::string> completedCachePathForUrl(const std::optional<std::string>& url);
  static std::string segmentsCacheFolder();
  // The stream state as a player state.
  static unsigned long playerStateForStreamState(int streamState);

 private:
  void streamStateChanged(const std::shared_ptr<media::AudioStream>& stream);
  void routeChanged(int64_t reason);

  std::shared_ptr<media::AudioStream> stream_;
  std::optional<std::string> url_;
  std::optional<std::string> urlId_;
  double presetDuration_ = 0;
  std::weak_ptr<QVAudioPlayerXDelegate> delegate_;
  bool useSoftwareCodec_ = false;
  bool pauseFromInner_ = false;
};
