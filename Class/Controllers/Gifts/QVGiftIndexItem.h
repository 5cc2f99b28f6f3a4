// QVGiftIndexItem: one line of the gifts a person or a post received: the gift
// kind, how many of it and their value.
#pragma once

#include <cstdint>
#include <memory>

#include "Class/RUXI-Common/Items/QVRawItem.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVGiftItem;

class QVGiftIndexItem : public QVRawItem {
 public:
  RUXI_CLASS(QVGiftIndexItem, QVRawItem)

  // Reads "gift" (a new gift item), "count" and "price".
  void initWithDict(const fnd::Value& dict) override;

  const std::shared_ptr<QVGiftItem>& giftItem() const { return giftItem_; }
  void setGiftItem(std::shared_ptr<QVGiftItem> v) { giftItem_ = std::move(v); }
  int64_t count() const { return count_; }
  void setCount(int64_t v) { count_ = v; }
  int64_t price() const { return price_; }
  void setPrice(int64_t v) { price_ = v; }

 private:
  std::shared_ptr<QVGiftItem> giftItem_;
  int64_t count_ = 0;
  int64_t price_ = 0;
};
