// QVDiscoveryHeadlineCell: draws a QVDiscoveryHeadlineCellItem: the banners
// in a QVDiscoveryHeadlineScrollView across the screen, the light dots 20
// points above the row's foot (shown once a picture is, for two or more
// banners) and a new page every 5 seconds (see QVCarouselCell). A tap on a
// picture, a copy's included, reports "headlineCellButtonPressedWithInfo:"
// with the picture's button (tagged 100 + the banner's index) and the banner
// as user info.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Class/Controllers/Feeds/QVCarouselCell.h"

class QVDiscoveryHeadlineCell : public QVCarouselCell {
 public:
  static constexpr const char* kBannerPressed = "headlineCellButtonPressedWithInfo:";
  static constexpr int kBannerTagBase = QVDiscoveryHeadlineScrollView::kButtonTagBase;
  static constexpr double kRotationInterval = 5.0;

  QVDiscoveryHeadlineCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVDiscoveryHeadlineCell, QVCarouselCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void imageViewDidPressedItemCaller(const std::shared_ptr<QVRXButton>& button,
                                     const std::shared_ptr<QVBannerItem>& item,
                                     QVDiscoveryHeadlineScrollView& caller) override;

 protected:
  bool carouselPageIndexOf(const std::shared_ptr<FWTableCellItem>& item, long* pageIndex) const override;
  void setCarouselPageIndex(long pageIndex) override;
  double pageControlTop(double rowHeight) const override { return rowHeight - 20; }
};
