// QVFeedCardCell: draws a QVFeedCardCellItem: the card's square picture (from
// the image cache when the row is filled, downloaded when the list asks the
// visible rows), its text below and the centred button label, which takes no
// touches so a tap on it selects the row.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Class/RUXI-Common/Lists/QVCellImageShowing.h"
#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

class QVTImageView;
namespace ui {
class Button;
class Label;
}  // namespace ui

class QVFeedCardCell : public QVDefaultCell, public QVCellImageShowing {
 public:
  QVFeedCardCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVFeedCardCell, QVDefaultCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) override;

  const std::shared_ptr<QVTImageView>& photoImageView() const { return photoImageView_; }
  const std::shared_ptr<ui::Label>& detailLabel() const { return detailLabel_; }
  const std::shared_ptr<ui::Button>& textButton() const { return textButton_; }

 private:
  std::shared_ptr<QVTImageView> photoImageView_;
  std::shared_ptr<ui::Label> detailLabel_;
  std::shared_ptr<ui::Button> textButton_;
};
