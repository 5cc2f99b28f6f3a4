// QVMyProfileSettingCell: the own account row as drawn: a 45-point avatar at
// (15, 25) and the name beside it, the avatar loaded from the network.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

class QVAvatarView;
namespace ui {
class Label;
}

class QVMyProfileSettingCell : public QVDefaultCell {
 public:
  QVMyProfileSettingCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVMyProfileSettingCell, QVDefaultCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  const std::shared_ptr<QVAvatarView>& avatarView() const { return avatarView_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }

 private:
  std::shared_ptr<QVAvatarView> avatarView_;
  std::shared_ptr<ui::Label> nameLabel_;
};
