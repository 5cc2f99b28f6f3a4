// QVPresentGiftCellItem: a profile row counting the gifts received, with the
// avatars of up to six givers (its raw object, an array of
// QVGiftUserIndexItem) and a more button beyond six; 85 high, no accessory.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVGiftUserIndexItem;

class QVPresentGiftCellItem : public QVDefaultCellItem {
 public:
  static constexpr double kDefaultCellHeight = 85;

  QVPresentGiftCellItem();
  RUXI_CLASS(QVPresentGiftCellItem, QVDefaultCellItem)

  std::vector<std::shared_ptr<QVGiftUserIndexItem>> givers() const;
  void setGivers(const std::vector<std::shared_ptr<QVGiftUserIndexItem>>& givers);
  uint64_t giftCount() const { return giftCount_; }
  void setGiftCount(uint64_t c) { giftCount_ = c; }
  uint64_t userCount() const { return userCount_; }
  void setUserCount(uint64_t c) { userCount_ = c; }
  double defaultCellHeight() const { return kDefaultCellHeight; }

 private:
  uint64_t giftCount_ = 0;
  uint64_t userCount_ = 0;
};
