// QVFeedCardItem: a card the service places between the entries of a feed, at
// the position "index": a picture (a plain URL), a text, a button and where the
// button leads, with an optional tracking ping.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Class/RUXI-Common/Items/QVRawItem.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVGotoPageItem;
class QVThirdStatsItem;

class QVFeedCardItem : public QVRawItem {
 public:
  RUXI_CLASS(QVFeedCardItem, QVRawItem)

  void initWithDict(const fnd::Value& dict) override;

  const std::shared_ptr<QVGotoPageItem>& gotoPageItem() const { return gotoPageItem_; }
  void setGotoPageItem(std::shared_ptr<QVGotoPageItem> v) { gotoPageItem_ = std::move(v); }
  const std::shared_ptr<QVThirdStatsItem>& thirdStatsItem() const { return thirdStatsItem_; }
  void setThirdStatsItem(std::shared_ptr<QVThirdStatsItem> v) { thirdStatsItem_ = std::move(v); }
  const std::optional<std::string>& imageUrl() const { return imageUrl_; }
  void setImageUrl(std::optional<std::string> v) { imageUrl_ = std::move(v); }
  const std::optional<std::string>& buttonText() const { return buttonText_; }
  void setButtonText(std::optional<std::string> v) { buttonText_ = std::move(v); }
  const std::optional<std::string>& detail() const { return detail_; }
  void setDetail(std::optional<std::string> v) { detail_ = std::move(v); }
  int64_t index() const { return index_; }
  void setIndex(int64_t v) { index_ = v; }

 private:
  std::shared_ptr<QVGotoPageItem> gotoPageItem_;
  std::shared_ptr<QVThirdStatsItem> thirdStatsItem_;
  std::optional<std::string> imageUrl_;
  std::optional<std::string> buttonText_;
  std::optional<std::string> detail_;
  int64_t index_ = 0;
};
