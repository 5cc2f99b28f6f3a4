// Check-in records. QVTagMemalItem: one medal (name and picture). QVTagTrackItem:
// a user's check-in record on a channel: the user, how many check-ins,
// consecutive days, the score, check-ins still allowed today, the current medal
// (always an item after parsing a dictionary, empty when the reply has none) and
// the medals held (the reply's dictionaries, made into medals where shown).
// QVTrackResultItem: the answer to a check-in, a record that also says what kind
// of result it was, the score and ranks gained and when the next check-in is due.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Class/RUXI-Common/Items/QVRawItem.h"

class QVPersonItem;

class QVTagMemalItem : public QVRawItem {
 public:
  RUXI_CLASS(QVTagMemalItem, QVRawItem)
  // "name" and "url".
  void initWithDict(const fnd::Value& dict) override;
  const std::optional<std::string>& name() const { return name_; }
  const std::optional<std::string>& url() const { return url_; }

 private:
  std::optional<std::string> name_;
  std::optional<std::string> url_;
};

class QVTagTrackItem : public QVRawItem {
 public:
  RUXI_CLASS(QVTagTrackItem, QVRawItem)
  // "user" (through the person identity map), "continue", "allow", "score",
  // "tracks" (32-bit reads of numbers or numeric text; null or missing: 0),
  // "medal" and "medals".
  void initWithDict(const fnd::Value& dict) override;
  const std::shared_ptr<QVPersonItem>& userItem() const { return userItem_; }
  int64_t tracks() const { return tracks_; }
  int64_t continueDays() const { return continueDays_; }
  int64_t score() const { return score_; }
  int64_t allowCount() const { return allowCount_; }
  // Never nil once a dictionary was read; its name and url tell whether there is a medal.
  const std::shared_ptr<QVTagMemalItem>& tagmealItem() const { return tagmealItem_; }
  // The medal dictionaries held, in the reply's order; null when "medals" is missing or no list.
  const fnd::Value& medalArray() const { return medalArray_; }
  size_t medalCount() const;

 private:
  std::shared_ptr<QVPersonItem> userItem_;
  int64_t tracks_ = 0;
  int64_t continueDays_ = 0;
  int64_t score_ = 0;
  int64_t allowCount_ = 0;
  std::shared_ptr<QVTagMemalItem> tagmealItem_;
  fnd::Value medalArray_;
};

class QVTrackResultItem : public QVTagTrackItem {
 public:
  RUXI_CLASS(QVTrackResultItem, QVTagTrackItem)
  // The record's keys, then "type", "scoreAdd" and "rankAdd" (32-bit, null-safe)
  // and "nextTrackTime" (text as sent, a number as its text, nil for null).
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
