// QVAdCell: draws a QVAdCellItem: the ad on screen as one picture across the
// row (from the image cache when filled, downloaded when the list asks the
// visible rows) and, when the row can be closed, a close button at its right
// end. A tap on the picture reports "adCellButtonPressedWithInfo:" with the ad
// as user info, the close button "adCellCloseButtonPressedWithInfo:".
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
}

class QVAdCell : public QVDefaultCell, public QVCellImageShowing {
 public:
  static constexpr const char* kAdPressed = "adCellButtonPressedWithInfo:";
  static constexpr const char* kClosePressed = "adCellCloseButtonPressedWithInfo:";

  QVAdCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVAdCell, QVDefaultCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) override;

  const std::shared_ptr<QVTImageView>& adImageView() const { return adImageView_; }
  const std::shared_ptr<ui::Button>& imageButton() const { return imageButton_; }
  const std::shared_ptr<ui::Button>& closeButton() const { return closeButton_; }

  void imageButtonPressed();
  void closeButtonPressed();

 private:
  std::shared_ptr<QVTImageView> adImageView_;
  std::shared_ptr<ui::Button> imageButton_;
  std::shared_ptr<ui::Button> closeButton_;
  bool buttonsWired_ = false;
};
