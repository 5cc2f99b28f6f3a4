// CaptionMention: a stretch of the caption that stands for a picked person,
// "@<display name> " on screen and the person's token in the posted text. A
// pending mention (no person) covers a just-typed "@" while the mention
// picker is open. Ranges count UTF-16 units of the visible text.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Foundation/Value.h"

class QVPersonTickItem;

class CaptionMention {
 public:
  CaptionMention() = default;
  CaptionMention(size_t location, size_t length, std::shared_ptr<QVPersonTickItem> person = nullptr)
      : location_(location), length_(length), person_(std::move(person)) {}

  size_t location() const { return location_; }
  size_t length() const { return length_; }
  size_t endLocation() const { return location_ + length_; }
  void setRange(size_t location, size_t length) {
    location_ = location;
    length_ = length;
  }
  void setLocation(size_t location) { location_ = location; }
  const std::shared_ptr<QVPersonTickItem>& person() const { return person_; }
  void setPerson(std::shared_ptr<QVPersonTickItem> p) { person_ = std::move(p); }
  // Came with the chosen sound: never dropped because a pick leaves it out.
  bool filterBinding() const { return filterBinding_; }
  void setFilterBinding(bool v) { filterBinding_ = v; }

  // The person's caption token; "@ " without a person (nor a token).
  std::string textForDisplay() const;
  // The range's start or end lies strictly inside the mention; touching its
  // edges or covering it wholly does not select it.
  bool isSelectedByRange(size_t location, size_t length) const;

  // {"range": [location, length], "person": {"qvId", "type", "personName",
  // "personNickName", "typeString"}}; unset names are left out.
  fnd::Dictionary asDict() const;
  // Nil when the element is not a mention with a person.
  static std::shared_ptr<CaptionMention> initWithDict(const fnd::Value& dict);
  // The record of the mentions that have a person, compact JSON.
  static std::string JSONFromArray(const std::vector<std::shared_ptr<CaptionMention>>& mentions);
  // Nothing for a record that is not valid JSON.
  static std::vector<std::shared_ptr<CaptionMention>> mentionsFromJSON(const std::string& json);

 private:
  size_t location_ = 0;
  size_t length_ = 0;
  std::shared_ptr<QVPersonTickItem> person_;
  bool filterBinding_ = false;
};
