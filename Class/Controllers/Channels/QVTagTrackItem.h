// QVTagTrackItem: a user's check-in record on a channel: the user, how many
// check-ins, consecutive days, check-ins still allowed, score, the medal and
// the medal list. QVTrackResultItem: the answer to a check-in, a record that
// also says what kind of result it was, the score and ranks gained and when the
// next check-in is due.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Class/RUXI-Common/Items/QVRawItem.h"

class QVPersonItem;

class QVTagTrackItem : public QVRawItem {
 public:
  RUXI_CLASS(QVTagTrackItem, QVRawItem)
  // "user" (through the person identity map), "tracks", "continue", "allow",
  // "score", "medal" and "medals".
  void initWithDict(const fnd::Value& dict) override;
  const std::shared_ptr<QVPersonItem>& user() const { return user_; }
  int64_t tracks() const { return tracks_; }
  int64_t continueDays() const { return continueDays_; }
  int64_t allow() const { return allow_; }
  int64_t score() const { return score_; }
  // The medal as the server sent it (a name or an image entry), and the list of them.
  const fnd::Value& medal() const { return medal_; }
  const fnd::Value& medals() const { return medals_; }

 private:
  std::shared_ptr<QVPersonItem> user_;
  int64_t tracks_ = 0;
  int64_t continueDays_ = 0;
  int64_t allow_ = 0;
  int64_t score_ = 0;
  fnd::Value medal_;
  fnd::Value medals_;
};

class QVTrackResultItem : public QVTagTrackItem {
 public:
  RUXI_CLASS(QVTrackResultItem, QVTagTrackItem)
  // The record's keys, then "type", "scoreAdd" and "rankAdd" (32-bit, null-safe) and "nextTrackTime".
  void initWithDict(const fnd::Value& dict) override;
  const std::optional<std::string>& type() const { return type_; }
  int64_t scoreAdd() const { return scoreAdd_; }
  int64_t rankAdd() const { return rankAdd_; }
  const std::optional<std::string>& nextTrackTime() const { return nextTrackTime_; }

 private:
  std::optional<std::string> type_;
  int64_t scoreAdd_ = 0;
  int64_t rankAdd_ = 0;
  std::optional<std::string> nextTrackTime_;
};
