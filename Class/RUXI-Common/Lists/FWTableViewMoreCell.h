// FWTableViewMoreCell: the cell of the load-more row: a themed button
// ("点击加载更多..." or the item's title) that turns into a spinner with
// "正在加载..." when the row is shown or the button pressed; a press reports
// a plain action (the button, 64) to the table. The theme gives the button its
// look and no size: the button covers the row, so the whole row takes the tap
// (a row waiting after a failed page asks again only when tapped or dragged to).
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/FWTableViewCell.h"

namespace ui {
class ActivityIndicatorView;
class Button;
}  // namespace ui

class FWTableViewMoreCell : public FWTableViewCell {
 public:
  FWTableViewMoreCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  ~FWTableViewMoreCell() override;
  RUXI_CLASS(FWTableViewMoreCell, FWTableViewCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void layoutSubviews() override;
  void moreButtonPressed(const fnd::ObjectRef& sender);
  const std::shared_ptr<ui::Button>& moreButton();
  const std::shared_ptr<ui::ActivityIndicatorView>& spinner();

 private:
  bool spinnerShown() const;
  std::shared_ptr<ui::Button> moreButton_;
  std::shared_ptr<ui::ActivityIndicatorView> spinner_;
  bool buttonTargetSet_ = false;
};
