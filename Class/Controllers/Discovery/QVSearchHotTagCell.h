// QVSearchHotTagCell: draws a QVSearchHotTagCellItem: the left name in the
// standard title label, a thin separator and the right name (hidden with one
// item); a tap on a name reports its item.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

namespace ui {
class ImageView;
class Label;
class TapGestureRecognizer;
}  // namespace ui

class QVSearchHotTagCell : public QVDefaultCell {
 public:
  static constexpr const char* kTagPressed = "searchHotTagCellActionWithInfo:";

  QVSearchHotTagCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  ~QVSearchHotTagCell() override;
  RUXI_CLASS(QVSearchHotTagCell, QVDefaultCell)
  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void labelPressed(const std::shared_ptr<ui::Label>& label);

  const std::shared_ptr<ui::Label>& rightTitleLabel() const { return rightTitleLabel_; }
  const std::shared_ptr<ui::ImageView>& sepImageView() const { return sepImageView_; }

 private:
  std::shared_ptr<ui::Label> rightTitleLabel_;
  std::shared_ptr<ui::ImageView> sepImageView_;
  std::shared_ptr<ui::TapGestureRecognizer> leftTap_;
  std::shared_ptr<ui::TapGestureRecognizer> rightTap_;
};
