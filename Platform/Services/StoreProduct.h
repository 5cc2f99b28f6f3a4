// StoreProduct: a product of the platform's in-app purchase store as the store
// describes it: identifier, texts, price and the locale the price is shown in
// (an ICU locale identifier, with "@currency=XXX" when the currency is not the
// locale's own).
#pragma once

#include <memory>
#include <string>

namespace svc {

struct StoreProduct {
  std::string productIdentifier;
  std::string localizedTitle;
  std::string localizedDescription;
  double price = 0;
  std::string priceLocale = "zh_CN";
};

using StoreProductRef = std::shared_ptr<StoreProduct>;

}  // namespace svc
