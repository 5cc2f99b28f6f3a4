// QVTagHeaderFollowState: a channel header cell's follow button as the
// channel screens' settings tap reads and marks it (QVTagChannelHeaderActions).
//
// Main thread only.
#pragma once

// 0 not subscribed, 1 subscribed (or a subscription sent).
class QVTagHeaderFollowState {
 public:
  virtual ~QVTagHeaderFollowState() = default;
  virtual unsigned long type() const = 0;
  virtual void setType(unsigned long t) = 0;
};
