// QVGiftUserIndexItem: one person in a gift list: a giver of a person's or a
// post's gifts, or a place in the charm and wealth rankings, with the number
// and value of the gifts and the rank.
#pragma once

#include <cstdint>
#include <memory>

#include "Class/RUXI-Common/Items/QVRawItem.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVPersonItem;

class QVGiftUserIndexItem : public QVRawItem {
 public:
  RUXI_CLASS(QVGiftUserIndexItem, QVRawItem)

  // Reads "user" through the person identity map (nil when it is missing or no
  // dictionary), "count", "price" and "rank".
  void initWithDict(const fnd::Value& dict) override;

  const std::shared_ptr<QVPersonItem>& personItem() const { return personItem_; }
  void setPersonItem(std::shared_ptr<QVPersonItem> v) { personItem_ = std::move(v); }
  int64_t count() const { return count_; }
  void setCount(int64_t v) { count_ = v; }
  int64_t price() const { return price_; }
  void setPrice(int64_t v) { price_ = v; }
  int64_t rank() const { return rank_; }
  void setRank(int64_t v) { rank_ = v; }

 private:
  std::shared_ptr<QVPersonItem> personItem_;
  int64_t count_ = 0;
  int64_t price_ = 0;
  int64_t rank_ = 0;
};
