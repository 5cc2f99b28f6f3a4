// QVTickCell: the cell of rows with a tick box: the title at x 16 (250
// points), and at the right, 14 points from the edge and centred vertically,
// an empty box with the ticked box over it. The ticked box shows while the
// row's item is ticked, the empty box while it is not.
//
// QVPersonTickCell (mention and invitation rows): the person's avatar (45
// points, from the image cache only; the list's image pass downloads it), the
// person's display name, the ticked box following the person's own tick.
// QVExternalPersonCell: a 30-point avatar and the display name.
// QVAddressbookPersonCell (phone-contact rows): the contact's picture or the
// default one, name, normalised number and the round invitation boxes.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVCellImageShowing.h"
#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

class QVAvatarView;

class QVTickCell : public QVDefaultCell {
 public:
  QVTickCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  ~QVTickCell() override;
  RUXI_CLASS(QVTickCell, QVDefaultCell)
  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  // The empty box ("icon_at_normal") and the ticked box ("icon_at_selected").
  const std::shared_ptr<ui::ImageView>& checkboxImageView();
  const std::shared_ptr<ui::ImageView>& tickImageView();
  // Whether the item (a tick row, a person row or a contact row) is ticked.
  static bool itemTicked(const std::shared_ptr<FWTableCellItem>& item);

 protected:
  // The top of a view of the height centred in a row of the height.
  static double centredTop(double rowHeight, double viewHeight);

 private:
  std::shared_ptr<ui::ImageView> checkboxImageView_;
  std::shared_ptr<ui::ImageView> tickImageView_;
};

class QVPersonTickCell : public QVTickCell, public QVCellImageShowing {
 public:
  QVPersonTickCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVPersonTickCell, QVTickCell)
  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) override;
  const std::shared_ptr<QVAvatarView>& avatarView() const { return avatarView_; }

 private:
  std::shared_ptr<QVAvatarView> avatarView_;
};

class QVExternalPersonCell : public QVTickCell, public QVCellImageShowing {
 public:
  QVExternalPersonCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVExternalPersonCell, QVTickCell)
  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) override;
  const std::shared_ptr<QVAvatarView>& avatarView() const { return avatarView_; }

 private:
  std::shared_ptr<QVAvatarView> avatarView_;
};

class QVAddressbookPersonCell : public QVDefaultCell {
 public:
  QVAddressbookPersonCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVAddressbookPersonCell, QVDefaultCell)
  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  const std::shared_ptr<QVAvatarView>& avatarView() const { return avatarView_; }
  const std::shared_ptr<ui::ImageView>& checkboxImageView() const { return checkboxImageView_; }
  const std::shared_ptr<ui::ImageView>& tickImageView() const { return tickImageView_; }
  const std::shared_ptr<ui::Label>& signatureLabel() const { return signatureLabel_; }

 private:
  void showPicture(const std::shared_ptr<FWTableCellItem>& item);
  std::shared_ptr<QVAvatarView> avatarView_;
  std::shared_ptr<ui::ImageView> checkboxImageView_;
  std::shared_ptr<ui::ImageView> tickImageView_;
  std::shared_ptr<ui::Label> signatureLabel_;
};
