// QVTrackManager: the one check-in state: whether the signed-in user has
// checked in today, per channel (by tag name) and for the channel last read
// (isTrack). The channel information, a check-in and a failed check-in set
// them; each channel page reads its own channel's entry. Main thread.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "Platform/Foundation/ClassRegistry.h"

class QVTrackManager : public fnd::Object {
 public:
  RUXI_CLASS(QVTrackManager, fnd::Object)
  static std::shared_ptr<QVTrackManager> getInstance();
  bool isTrack() const { return isTrack_; }
  void setIsTrack(bool v) { isTrack_ = v; }
  // The flag of one channel (NO for a channel never read).
  bool isTrackForTag(const std::string& tag) const;
  // Sets the channel's flag and the last-read one.
  void setIsTrackForTag(const std::string& tag, bool v);
  void reset();

 private:
  bool isTrack_ = false;
  std::unordered_map<std::string, bool> byTag_;
};
