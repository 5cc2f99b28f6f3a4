// QVStoreProductItem: one coin product of the in-app store: its identifier in
// the platform's store, texts, coins and price, and the platform's product once
// the store manager has loaded it.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Class/RUXI-Common/Items/QVRawItem.h"
#include "Platform/Services/StoreProduct.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVStoreProductItem : public QVRawItem {
 public:
  RUXI_CLASS(QVStoreProductItem, QVRawItem)

  void initWithDict(const fnd::Value& dict) override;

  std::optional<std::string> productId() const;
  void setProductId(std::optional<std::string> v);
  std::optional<std::string> ruxiDescription() const;
  void setRuxiDescription(std::optional<std::string> v);
  int64_t ruxiMoney() const;
  void setRuxiMoney(int64_t v);
  int64_t realMoney() const;
  void setRealMoney(int64_t v);
  svc::StoreProductRef product() const;
  void setProduct(svc::StoreProductRef v);

  // The product's price as currency text in the product's price locale. A
  // currency symbol of letters followed by a currency sign ("CN¥", "US$") is
  // shortened to the sign; other symbols ("CHF", "kr") stay. Without a product:
  // the localized text "购买".
  std::string localizedPriceString() const;

  // The currency text of a price in a locale, shortened as above.
  static std::string priceStringWithLocale(double price, const std::string& localeIdentifier);

 private:
  mutable std::mutex mutex_;  // the properties are atomic
  std::optional<std::string> productId_;
  std::optional<std::string> ruxiDescription_;
  int64_t ruxiMoney_ = 0;
  int64_t realMoney_ = 0;
  svc::StoreProductRef product_;
};
