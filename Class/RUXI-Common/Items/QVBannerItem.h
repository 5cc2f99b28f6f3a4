// QVBannerItem: a banner the service places in a list: its picture (asked for
// a 320-point square), where a tap leads and an optional tracking ping.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Class/RUXI-Common/Items/QVRawItem.h"
#include "Platform/Foundation/ClassRegistry.h"

// Names are enough here: the class only holds shared pointers to these types, which need no full
// definition. Code that reads through the pointers must include their headers.
class QVImageItem;
class QVGotoPageItem;
class QVThirdStatsItem;

// Starts with null items and a nil URL, and keeps them when initWithDict() is given something that
// is no dictionary.
class QVBannerItem : public QVRawItem {
 public:
  RUXI_CLASS(QVBannerItem, QVRawItem)

  void initWithDict(const fnd::Value& dict) override;

  const std::shared_ptr<QVImageItem>& photoImageItem() const { return photoImageItem_; }
  // Leaves imageUrl_ alone, so a caller that swaps the picture also needs setImageUrl() to keep
  // the two in step.
  void setPhotoImageItem(std::shared_ptr<QVImageItem> v) { photoImageItem_ = std::move(v); }
  const std::optional<std::string>& imageUrl() const { return imageUrl_; }
  void setImageUrl(std::optional<std::string> v) { imageUrl_ = std::move(v); }
  const std::shared_ptr<QVGotoPageItem>& gotoPageItem() const { return gotoPageItem_; }
  void setGotoPageItem(std::shared_ptr<QVGotoPageItem> v) { gotoPageItem_ = std::move(v); }
  const std::shared_ptr<QVThirdStatsItem>& thirdStatsItem() const { return thirdStatsItem_; }
  void setThirdStatsItem(std::shared_ptr<QVThirdStatsItem> v) { thirdStatsItem_ = std::move(v); }

 private:
  std::shared_ptr<QVImageItem> photoImageItem_;
  // A stored text, not worked out from photoImageItem_ on each read.
  std::optional<std::string> imageUrl_;
  std::shared_ptr<QVGotoPageItem> gotoPageItem_;
  std::shared_ptr<QVThirdStatsItem> thirdStatsItem_;
};
