/*
 * Prepares a request's parameters and turns its reply into items. paramsSettings() drops the
 * former results and adds the common, count and cursor parameters; responseHanlderWithDataInfo()
 * later looks under the configured keyword and builds either one item or a list, storing the
 * cursor that a load-more request sends. Items come from makers kept per class name in the class
 * registry, so a result class other than JXBaseAPIItem has to be registered before its reply is
 * handled.
 */
#include "Class/RUXI-network/WebServicesCore/JXBaseRequestModel.h"

#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/WebServicesCore/JXBaseAPIItem.h"
#include "Class/RUXI-network/WebServicesCore/NSError+HJWebService.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/Strings.h"
#include "QVCore/VyCore/Core/Categories/NSDictionary+Tools.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "QVCore/VyCore/Core/Categories/NSString+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIApplication+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+FWAdditions.h"
#include "QVCore/VyCore/Core/LOG.h"

namespace {

// The item makers of a result item class: a slot of the class's registry
// entry. The base item class is always there.
struct JXResultItemMakers {
  // buildItem() picks one of the two through shouldAddToObjectsPool(). For the base class, fresh
  // creates an item from the dictionary and pooled asks the shared QVItemFactory.
  JXBaseRequestModel::ItemMaker fresh;
  JXBaseRequestModel::ItemMaker pooled;
};

std::shared_ptr<const JXResultItemMakers> resultItemMakers(const std::string& className) {
  // A function-local static, so it runs once, on the first call. Each registration and lookup in
  // this file passes through here, which puts the base class in place before either.
  static const bool baseRegistered = [] {
    fnd::classes::setSlot(
        JXBaseAPIItem::staticClassName(),
        JXResultItemMakers{[](const fnd::Value& info) -> std::shared_ptr<QVHJBaseItem> {
                             return QVHJBaseItem::createWithDict<JXBaseAPIItem>(info);
                           },
                           [](const fnd::Value& info) -> std::shared_ptr<QVHJBaseItem> {
                             return QVItemFactory::getInstance()->itemWithInfoClass<JXBaseAPIItem>(info);
                           }});
    return true;
  }();
  (void)baseRegistered;
  return fnd::classes::slot<JXResultItemMakers>(className);
}

// The platform class name of a reply value, for the log.
std::string kindName(const fnd::Value& v) {
  switch (v.kind()) {
    case fnd::Value::Kind::Nil: return "(null)";
    case fnd::Value::Kind::Null: return "NSNull";
    case fnd::Value::Kind::String: return "NSString";
    case fnd::Value::Kind::Array: return "NSArray";
    case fnd::Value::Kind::Dictionary: return "NSDictionary";
    case fnd::Value::Kind::Data: return "NSData";
    case fnd::Value::Kind::Date: return "NSDate";
    case fnd::Value::Kind::Object: return v.object() ? v.object()->className() : "(null)";
    // Kinds without a case of their own are logged as numbers.
    default: return "NSNumber";
  }
}

}  // namespace

void JXBaseRequestModel::registerResultItemClass(const std::string& className, ItemMaker fresh, ItemMaker pooled) {
  resultItemMakers(className);  // the base class's makers first, so a caller's replace them
  // Registering a name again replaces its earlier makers.
  fnd::classes::setSlot(className, JXResultItemMakers{std::move(fresh), std::move(pooled)});
}

bool JXBaseRequestModel::isResultItemClassRegistered(const std::string& className) {
  return resultItemMakers(className) != nullptr;
}

std::string JXBaseRequestModel::savePath() const {
  // The same place as a saved item of that class name.
  return QVHJBaseItem::savePathForClassName(className());
}

fnd::Value JXBaseRequestModel::basicParams() {
  fnd::Dictionary params;
  params.set("Device-Id", fnd::Value(UIDeviceFWAdditions::advertisingIdentifier()));
  params.set("Accept-Language", fnd::Value(NSStringRUXI::stringWithRUXILocaleIdentifier()));
  // Left out while nobody is signed in.
  if (auto token = WSQVAccountItem::getInstance()->accessToken()) params.set("p", fnd::Value(*token));
  if (auto agent = NQHTTPRequest::defaultUserAgentString()) params.set("User-Agent", fnd::Value(*agent));
  params.set("platform", fnd::Value("ios"));
  params.set("appver", fnd::Value(fnd::format("%@", UIApplicationTools::appVersion())));
  if (needAddExtraParasToBasic()) {
    if (const fnd::Dictionary* extra = extraParas().dictPtr()) {
      // Added last, so an extra parameter with the same key, such as "platform", replaces the
      // basic one.
      for (const auto& [key, value] : *extra) params.set(key, value);
    }
  }
  return fnd::Value(std::move(params));
}

void JXBaseRequestModel::paramsSettings() {
  WSHXBaseRequestModel::paramsSettings();
  // Cleared before the request goes out, so a reply that fails or brings no items does not leave
  // the previous ones readable.
  resultItems_.reset();
  resultItem_.reset();
  // Other methods get no basic parameters at this point.
  if (NSStringTools::isEqualIgnoringCase(methodName(), "GET")) {
    fnd::Value basic = basicParams();
    if (const fnd::Dictionary* d = basic.dictPtr()) {
      for (const auto& [key, value] : *d) parameters().set(key, value);
    }
  }
  // A count of 0 or less is not sent. The cursor goes along only when loading more, so a plain
  // reload sends none from here even if an earlier reply left one.
  if (count() > 0) parameters().set("count", fnd::Value(static_cast<long>(count())));
  if (isLoadingMore() && cursor() && NSStringTools::hasContent(*cursor()))
    parameters().set("cursor", fnd::Value(*cursor()));
}

std::shared_ptr<QVHJBaseItem> JXBaseRequestModel::buildItem(const fnd::Value& info) const {
  // The class name must be set; responseHanlderWithDataInfo() checks that before it calls this.
  auto maker = resultItemMakers(*resultItemsClassName_);
  if (!maker) return nullptr;
  return shouldAddToObjectsPool() ? maker->pooled(info) : maker->fresh(info);
}

fnd::ErrorRef JXBaseRequestModel::responseHanlderWithDataInfo(const fnd::Value& dataInfo) {
  fnd::assertMainThread();
  if (fnd::ErrorRef error = WSHXBaseRequestModel::responseHanlderWithDataInfo(dataInfo)) return error;
  // A model without a keyword or an item class succeeds here with no items built.
  if (!resultItemsKeyword_ || !resultItemsClassName_) return nullptr;
  fnd::Value value = NSDictionaryTools::objectForSafeKey(dataInfo, *resultItemsKeyword_);
  if (resultItemSingle_) {
    auto item = buildItem(value);
    if (!item) return NSErrorHJWebService::wsResponseDataFormatError();
    resultItem_ = item;
    // The origin item is held weakly and may be gone. If it still exists it takes the same values,
    // so whoever already holds that object sees the new data without switching to resultItem_.
    if (auto origin = originItem_.lock()) origin->copyValuesFromDict(value);
    return nullptr;
  }
  if (!value.isDict()) {
    LOG::debug("Request", "resultDict:%@", kindName(value));
    return NSErrorHJWebService::wsResponseDataFormatError();
  }
  setHasNext(items::boolOf(NSDictionaryTools::objectForSafeKey(value, "hasMore")));
  setCursor(items::textOrNumberOf(NSDictionaryTools::objectForSafeKey(value, "nextCursorId")));
  fnd::Value list = NSDictionaryTools::objectForSafeKey(value, "list");
  const fnd::Array* elements = list.arrayPtr();
  if (!elements) return NSErrorHJWebService::wsResponseDataFormatError();
  std::vector<std::shared_ptr<QVHJBaseItem>> built;
  for (const fnd::Value& element : *elements) {
    // An element that gives no item is dropped without an error, and the rest keep their order:
    // three elements with one refused leave two items.
    if (auto item = buildItem(element)) built.push_back(std::move(item));
  }
  // An empty list, or one whose elements all gave no item, leaves resultItems_ unset and still
  // counts as success.
  if (!built.empty()) resultItems_ = std::move(built);
  return nullptr;
}
