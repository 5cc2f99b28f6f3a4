// JXSearchMusicPlayerEngine: the sound of the music-service kit's player: the
// kit's song plays through the stream player, and its stops and ends go back to
// the kit as its "stopped" state. Clearing the kit's cache deletes the stream
// caches of the songs it played.
//
// Threading: main thread only.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "Class/RUXI-Common/Media/Player/QVAudioPlayerX.h"
#include "Platform/Kits/MusicPlayerManager.h"

class JXSearchMusicPlayerEngine : public fnd::Object,
                                  public kits::MusicPlayerManager::Engine,
                                  public QVAudioPlayerXDelegate {
 public:
  RUXI_CLASS(JXSearchMusicPlayerEngine, fnd::Object)
  // The kit's engine, installed on first use.
  static void installIfNeeded();

  void play(const std::string& location) override;
  void stop() override;
  bool isPlaying() const override;
  double duration() const override;
  // Deletes the stream caches of the songs this engine played.
  void cleanCache() override;
  void audioPlayerStateChanged(QVAudioPlayerX& player, unsigned long state) override;

 private:
  std::shared_ptr<QVAudioPlayerX> player_;
  std::set<std::string> playedLocations_;
};
