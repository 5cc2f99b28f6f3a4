// QVNearByPersonCellItem / QVNearByPersonCell: the row of one nearby person, 75
// points high: the avatar, the name (at most 140 points, less when the
// distance is wide), the distance badge ("<100m" up to 100 m, "<200m", "<500m",
// then "501 m" to "999 m", then "1.00 km"), the signature (hidden when blank)
// and the chat button. The raw object is a QVRelationItem (its person and
// distance in whole metres); the texts' sizes are measured when it is set, at
// the row's width.
//
// The chat button reports "nearByPersonCellPMPressed:" (the avatar view as the
// control, no user info).
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Class/RUXI-Common/Lists/QVCellImageShowing.h"
#include "Class/RUXI-Common/Lists/QVDefaultCell.h"
#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVAvatarView;
class QVPersonItem;
class QVRelationItem;
namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class QVNearByPersonCellItem : public QVDefaultCellItem {
 public:
  static constexpr double kHeight = 75;
  static constexpr double kNameMaxWidth = 140;

  QVNearByPersonCellItem();
  RUXI_CLASS(QVNearByPersonCellItem, QVDefaultCellItem)

  // A relation item measures the texts; anything else is only kept.
  void setRawObject(const fnd::Value& object) override;
  std::shared_ptr<QVRelationItem> relationItem() const;
  std::shared_ptr<QVPersonItem> personItem() const;

  const std::string& distanceString() const { return distanceString_; }
  double distanceLabelWidth() const { return distanceLabelWidth_; }
  double nameLabelWidth() const { return nameLabelWidth_; }
  double signatureLabelHeight() const { return signatureLabelHeight_; }
  // The row width the texts are measured at (the screen's when none was set).
  double rowWidth() const;

 private:
  std::string distanceString_;
  double distanceLabelWidth_ = 0;
  double nameLabelWidth_ = 0;
  double signatureLabelHeight_ = 0;
};

class QVNearByPersonCell : public QVDefaultCell, public QVCellImageShowing {
 public:
  static constexpr const char* kPMPressed = "nearByPersonCellPMPressed:";

  QVNearByPersonCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVNearByPersonCell, QVDefaultCell)

  const std::shared_ptr<QVAvatarView>& avatarView() const { return avatarView_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::ImageView>& distanceBgimageView() const { return distanceBgimageView_; }
  const std::shared_ptr<ui::Label>& distanceLabel() const { return distanceLabel_; }
  const std::shared_ptr<ui::Label>& descriptionLabel() const { return descriptionLabel_; }
  const std::shared_ptr<ui::Button>& pmButton() const { return pmButton_; }

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) override;
  void pmButtonPressed();

 private:
  std::shared_ptr<QVAvatarView> avatarView_;
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<ui::ImageView> distanceBgimageView_;
  std::shared_ptr<ui::Label> distanceLabel_;
  std::shared_ptr<ui::Label> descriptionLabel_;
  std::shared_ptr<ui::Button> pmButton_;
  bool wired_ = false;
};
