// QVAdCell: draws a QVAdCellItem: the ads in a QVDiscoveryHeadlineScrollView
// 53 points high, one ad a page, wrapping both ways, a new page every 6
// seconds (see QVCarouselCell), and, when the row can be closed, a close
// button at the carousel's right end that fades out while a finger drags the
// ads and back in over 0.3 s when they settle. A tap on an ad reports
// "adCellButtonPressedWithInfo:" with the ad as user info, the close button
// "adCellCloseButtonPressedWithInfo:".
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Class/Controllers/Feeds/QVCarouselCell.h"

namespace ui {
class Button;
}

class QVAdCell : public QVCarouselCell {
 public:
  static constexpr const char* kAdPressed = "adCellButtonPressedWithInfo:";
  static constexpr const char* kClosePressed = "adCellCloseButtonPressedWithInfo:";
  static constexpr double kRotationInterval = 6.0;
  static constexpr double kCloseFadeDuration = 0.3;

  QVAdCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVAdCell, QVCarouselCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  const std::shared_ptr<ui::Button>& closeButton() const { return closeButton_; }
  void closeButtonPressed();

  void imageViewDidPressedItemCaller(const std::shared_ptr<QVRXButton>& button,
                                     const std::shared_ptr<QVBannerItem>& item,
                                     QVDiscoveryHeadlineScrollView& caller) override;
  void headlineScrollViewWillBeginDragging(QVDiscoveryHeadlineScrollView& view) override;
  void headlineScrollViewDidEndDecelerating(QVDiscoveryHeadlineScrollView& view) override;

 protected:
  bool carouselPageIndexOf(const std::shared_ptr<FWTableCellItem>& item, long* pageIndex) const override;
  void setCarouselPageIndex(long pageIndex) override;
  double pageControlTop(double rowHeight) const override { return rowHeight - 10; }

 private:
  std::shared_ptr<ui::Button> closeButton_;
  bool closeWired_ = false;
};
