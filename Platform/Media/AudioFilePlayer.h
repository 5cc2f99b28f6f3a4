// AudioFilePlayer: the platform's plain file player: any file the decoder
// reads (CAF, WAV, MP3, M4A, ...) played whole through an output queue at its
// own rate (more than two channels are mixed down to two).
//
// The delegate hears the end (finished, YES) and a decode failure while
// playing (the play then stops, and no finish follows).
//
// Threading: main thread only; the delegate is called there.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/Media/AudioTypes.h"

namespace media {

class AudioDecoder;
class AudioQueue;
struct AudioQueueBuffer;
class AudioFilePlayer;

class AudioFilePlayerDelegate {
 public:
  virtual ~AudioFilePlayerDelegate() = default;
  virtual void audioFilePlayerDidFinishPlaying(AudioFilePlayer& player, bool successfully) {
    (void)player;
    (void)successfully;
  }
  virtual void audioFilePlayerDecodeErrorDidOccur(AudioFilePlayer& player, OSStatus status) {
    (void)player;
    (void)status;
  }
};

class AudioFilePlayer : public std::enable_shared_from_this<AudioFilePlayer> {
 public:
  static OSStatus open(const std::string& path, std::shared_ptr<AudioFilePlayer>* out);
  ~AudioFilePlayer();

  bool prepareToPlay();
  bool play();
  void pause();
  void stop();
  bool isPlaying() const { return playing_; }
  double duration() const { return duration_; }
  double currentTime();
  float volume() const { return volume_; }
  void setVolume(float volume);
  void setDelegate(const std::shared_ptr<AudioFilePlayerDelegate>& d) { delegate_ = d; }
  const std::string& path() const { return path_; }

 private:
  AudioFilePlayer() = default;
  void fill(AudioQueueBuffer* buffer);
  void runningChanged();

  std::string path_;
  std::unique_ptr<AudioDecoder> decoder_;
  std::shared_ptr<AudioQueue> queue_;
  std::vector<AudioQueueBuffer*> buffers_;
  std::weak_ptr<AudioFilePlayerDelegate> delegate_;
  StreamDescription format_;
  double duration_ = 0;
  float volume_ = 1.0f;
  bool prepared_ = false;
  bool primed_ = false;
  bool playing_ = false;
  bool ended_ = false;
  bool failed_ = false;
};

}  // namespace media
