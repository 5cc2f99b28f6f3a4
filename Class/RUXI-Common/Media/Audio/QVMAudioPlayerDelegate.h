// QVMAudioPlayerDelegate: what the audio-queue file player tells its owner.
// Every method is optional; only the start and the finish are sent, always
// with YES, on the main thread.
#pragma once

#include <cstdint>

#include "Platform/Foundation/Error.h"

class QVMAudioPlayer;

class QVMAudioPlayerDelegate {
 public:
  virtual ~QVMAudioPlayerDelegate() = default;
  virtual void audioPlayerDidStartPlayingSuccessfully(QVMAudioPlayer& player, bool flag) {
    (void)player;
    (void)flag;
  }
  virtual void audioPlayerDidFinishPlayingSuccessfully(QVMAudioPlayer& player, bool flag) {
    (void)player;
    (void)flag;
  }
  virtual void audioPlayerDecodeErrorDidOccurError(QVMAudioPlayer& player, const fnd::ErrorRef& error) {
    (void)player;
    (void)error;
  }
  virtual void audioPlayerBeginInterruption(QVMAudioPlayer& player) { (void)player; }
  virtual void audioPlayerEndInterruptionWithOptions(QVMAudioPlayer& player, uint64_t options) {
    (void)player;
    (void)options;
  }
  virtual void audioPlayerEndInterruptionWithFlags(QVMAudioPlayer& player, uint64_t flags) {
    (void)player;
    (void)flags;
  }
  virtual void audioPlayerEndInterruption(QVMAudioPlayer& player) { (void)player; }
};
