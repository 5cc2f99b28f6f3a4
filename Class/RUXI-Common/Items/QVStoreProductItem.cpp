/*
 * Holds a coin product behind a mutex and turns its store price into display text. Getters lock
 * and return by value, so a caller never keeps a reference to a field that another thread may
 * change. The lock covers one call only: two getters in a row may see the state before and after a
 * write. Price formatting is static and works on its arguments alone, without the lock.
 */
#include "Class/RUXI-Common/Items/QVStoreProductItem.h"

#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <memory>

#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Platform/Foundation/Localization.h"

void QVStoreProductItem::initWithDict(const fnd::Value& dict) {
  QVRawItem::initWithDict(dict);
  const fnd::Dictionary* d = dict.dictPtr();
  if (!d) return;
  // One lock spans the four writes, so no getter runs between them. The setters can't be used
  // here, since they would lock the same non-recursive mutex again. The base class's fields are
  // filled before this and are not covered by it.
  std::lock_guard<std::mutex> guard(mutex_);
  productId_ = items::stringForKey(*d, "name");
  ruxiDescription_ = items::stringForKey(*d, "description");
  ruxiMoney_ = items::int64ForKey(*d, "ruxiMoney");
  realMoney_ = items::int64ForKey(*d, "realMoney");
}

std::optional<std::string> QVStoreProductItem::productId() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return productId_;
}
void QVStoreProductItem::setProductId(std::optional<std::string> v) {
  std::lock_guard<std::mutex> guard(mutex_);
  productId_ = std::move(v);
}
std::optional<std::string> QVStoreProductItem::ruxiDescription() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return ruxiDescription_;
}
void QVStoreProductItem::setRuxiDescription(std::optional<std::string> v) {
  std::lock_guard<std::mutex> guard(mutex_);
  ruxiDescription_ = std::move(v);
}
int64_t QVStoreProductItem::ruxiMoney() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return ruxiMoney_;
}
void QVStoreProductItem::setRuxiMoney(int64_t v) {
  std::lock_guard<std::mutex> guard(mutex_);
  ruxiMoney_ = v;
}
int64_t QVStoreProductItem::realMoney() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return realMoney_;
}
void QVStoreProductItem::setRealMoney(int64_t v) {
  std::lock_guard<std::mutex> guard(mutex_);
  realMoney_ = v;
}
svc::StoreProductRef QVStoreProductItem::product() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return product_;
}
void QVStoreProductItem::setProduct(svc::StoreProductRef v) {
  std::lock_guard<std::mutex> guard(mutex_);
  product_ = std::move(v);
}

std::string QVStoreProductItem::localizedPriceString() const {
  // product() releases the lock before the formatting starts, so setters don't wait for it.
  svc::StoreProductRef p = product();
  if (!p) return fnd::localizedString("购买");
  return priceStringWithLocale(p->price, p->priceLocale);
}

std::string QVStoreProductItem::priceStringWithLocale(double price, const std::string& localeIdentifier) {
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale locale(localeIdentifier.c_str());
  std::unique_ptr<icu::NumberFormat> format(icu::NumberFormat::createCurrencyInstance(locale, status));
  // A locale that ICU can't make a currency format for gives the empty text.
  if (U_FAILURE(status) || !format) return std::string();
  icu::UnicodeString text;
  format->format(price, text);
  auto* decimal = dynamic_cast<icu::DecimalFormat*>(format.get());
  if (decimal) {
    icu::UnicodeString symbol =
        decimal->getDecimalFormatSymbols()->getSymbol(icu::DecimalFormatSymbols::kCurrencySymbol);
    int32_t length = symbol.length();
    // Counted in UTF-16 units; a lone "¥" has length 1 and needs no shortening.
    if (length > 1) {
      // Only letters followed by one currency sign are shortened ("CN¥" -> "¥").
      UChar32 last = symbol.char32At(symbol.moveIndex32(length, -1));
      bool lettersThenSign = u_charType(last) == U_CURRENCY_SYMBOL;
      // Steps back one whole code point, so a sign stored as a surrogate pair is not cut in half.
      // For "CN¥" this is 2, and the loop checks C and N. "CHF" ends in a letter, so the loop
      // doesn't run.
      int32_t signStart = symbol.moveIndex32(length, -1);
      for (int32_t i = 0; lettersThenSign && i < signStart; i = symbol.moveIndex32(i, 1)) {
        lettersThenSign = u_isalpha(symbol.char32At(i));
      }
      // signStart is 0 when the symbol is a single sign of two units, which has no letters to
      // drop.
      if (lettersThenSign && signStart > 0) text.findAndReplace(symbol, symbol.tempSubString(signStart));
    }
  }
  std::string out;
  text.toUTF8String(out);
  return out;
}
