// QVGiftItem: one gift kind of the service's gift catalogue. Prices are whole
// hundredths of a coin.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Class/RUXI-Common/Items/QVRawItem.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVImageItem;

class QVGiftItem : public QVRawItem {
 public:
  RUXI_CLASS(QVGiftItem, QVRawItem)

  // Reads "id", "name", "description", "price" and "image" from a dictionary;
  // anything else (nil included) gives a gift with empty fields.
  void initWithDict(const fnd::Value& dict) override;
  // Takes the name and the large image URL when not empty, the price always.
  void copyValuesFromItem(const QVGiftItem& other);
  // "id", "name", "price" (decimal text), "imageLarge", "imageMid".
  fnd::Dictionary rawDictionary() const override;

  const std::optional<std::string>& giftId() const { return giftId_; }
  void setGiftId(std::optional<std::string> v) { giftId_ = std::move(v); }
  const std::optional<std::string>& name() const { return name_; }
  void setName(std::optional<std::string> v) { name_ = std::move(v); }
  const std::optional<std::string>& detail() const { return detail_; }
  void setDetail(std::optional<std::string> v) { detail_ = std::move(v); }
  uint64_t price() const { return price_; }
  void setPrice(uint64_t v) { price_ = v; }
  const std::shared_ptr<QVImageItem>& imageItem() const { return imageItem_; }
  void setImageItem(std::shared_ptr<QVImageItem> v) { imageItem_ = std::move(v); }
  const std::optional<std::string>& imageUrlL() const { return imageUrlL_; }
  void setImageUrlL(std::optional<std::string> v) { imageUrlL_ = std::move(v); }
  const std::optional<std::string>& imageUrlM() const { return imageUrlM_; }
  void setImageUrlM(std::optional<std::string> v) { imageUrlM_ = std::move(v); }

 private:
  std::optional<std::string> giftId_;
  std::optional<std::string> name_;
  std::optional<std::string> detail_;
  uint64_t price_ = 0;
  std::shared_ptr<QVImageItem> imageItem_;
  std::optional<std::string> imageUrlL_;
  std::optional<std::string> imageUrlM_;
};
