// MusicPlayerManager: stand-in of the music-service kit's player. One song
// plays at a time; a song's length is 0 until its sound has been read. The
// sound itself goes through an engine the program installs (the kits reach no
// audio device of their own); without one nothing plays. Every state the
// engine reports is posted as "PlayerManagerStateChangeNotification" with
// user info "state" (3: stopped). cleanCache() clears what the engine keeps
// of the songs played.
//
// Threading: main thread only.
#pragma once

#include <memory>
#include <optional>

#include "Platform/Kits/MusicService.h"

namespace kits {

inline constexpr const char* kPlayerManagerStateChangeNotification = "PlayerManagerStateChangeNotification";
inline constexpr int64_t kPlayerManagerStateStopped = 3;

class MusicPlayerManager {
 public:
  class Engine {
   public:
    virtual ~Engine() = default;
    virtual void play(const std::string& location) = 0;
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
    // Seconds, 0 while unknown.
    virtual double duration() const = 0;
    // Forgets what the engine keeps of the songs it played (their cached sound).
    virtual void cleanCache() {}
  };

  static MusicPlayerManager& shared();
  void setEngine(std::shared_ptr<Engine> engine) { engine_ = std::move(engine); }
  const std::shared_ptr<Engine>& engine() const { return engine_; }

  void play(const MusicSong& song);
  void stop();
  bool isPlaying() const;
  double duration() const;
  // Clears the player's cache: the current song stops and the engine forgets
  // the sound it kept of the songs played.
  void cleanCache();
  const std::optional<MusicSong>& currentSong() const { return currentSong_; }
  // The engine's report of a state; posted as the notification.
  void engineStateChanged(int64_t state);
  // Songs asked to play since the last reset (tests).
  int64_t playCount() const { return plays_; }
  void reset();

 private:
  std::shared_ptr<Engine> engine_;
  std::optional<MusicSong> currentSong_;
  int64_t plays_ = 0;
};

}  // namespace kits
