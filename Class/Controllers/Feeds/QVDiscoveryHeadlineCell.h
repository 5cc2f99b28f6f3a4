// QVDiscoveryHeadlineCell: draws a QVDiscoveryHeadlineCellItem (see there).
//
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Class/RUXI-Common/Lists/QVCellImageShowing.h"
#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

class QVTImageView;
namespace ui {
class Button;
class ScrollView;
}  // namespace ui

class QVDiscoveryHeadlineCell : public QVDefaultCell, public QVCellImageShowing {
 public:
  static constexpr const char* kBannerPressed = "headlineCellButtonPressedWithInfo:";
  static constexpr int kBannerTagBase = 100;

  QVDiscoveryHeadlineCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVDiscoveryHeadlineCell, QVDefaultCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) override;

  const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
  const std::vector<std::shared_ptr<ui::Button>>& bannerButtons() const { return bannerButtons_; }
  const std::vector<std::shared_ptr<QVTImageView>>& bannerImageViews() const { return bannerImageViews_; }
  void bannerPressed(const std::shared_ptr<ui::Button>& button);

 private:
  std::shared_ptr<ui::ScrollView> scrollView_;
  std::vector<std::shared_ptr<ui::Button>> bannerButtons_;
  std::vector<std::shared_ptr<QVTImageView>> bannerImageViews_;
};
