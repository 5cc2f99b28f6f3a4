// QVGiftUserCountCell: a giver of one gift: the 35-point avatar at (38, 15)
// and, at the right, the gift's small picture with "X n".
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/Controllers/Gifts/QVGiftUserIndexBaseCell.h"

class QVGiftItemSmallView;

class QVGiftUserCountCell : public QVGiftUserIndexBaseCell {
 public:
  QVGiftUserCountCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVGiftUserCountCell, QVGiftUserIndexBaseCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  const std::shared_ptr<QVGiftItemSmallView>& giftItemView() const { return giftItemView_; }

 protected:
  void loadAvatar(bool download) override;
  std::shared_ptr<QVGiftItemSmallView> giftItemView_;
};
