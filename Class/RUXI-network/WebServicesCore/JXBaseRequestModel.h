// JXBaseRequestModel: base of the product API's second-family endpoint models.
// Every call carries the basic parameters ("Device-Id", "Accept-Language",
// "p" = the access token, "User-Agent", "platform" = "ios", "appver"; with
// needAddExtraParasToBasic, extraParas on top): a GET in its query, a POST in
// its URL. Paging is "count" and "cursor"; the reply's "response" under
// resultItemsKeyword becomes items of the class named resultItemsClassName,
// one (resultItemSingle) or a page ("list", "hasMore", "nextCursorId").
//
// Item classes are made by name only from the registry below; JXBaseAPIItem is
// registered, other item classes register themselves
// (registerResultItemClass<T>()). An unregistered name builds no item.
//
// Main thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Class/RUXI-network/WebServicesCore/WSHXBaseRequestModel.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/MainThread.h"

class QVHJBaseItem;
class JXBaseAPIItem;

class JXBaseRequestModel : public WSHXBaseRequestModel {
 public:
  using ItemMaker = std::function<std::shared_ptr<QVHJBaseItem>(const fnd::Value& info)>;

  RUXI_CLASS(JXBaseRequestModel, WSHXBaseRequestModel)

  // The Documents file "DoZader" + the model's class name.
  std::string savePath() const;

  fnd::Value basicParams() override;
  void paramsSettings() override;
  fnd::ErrorRef responseHanlderWithDataInfo(const fnd::Value& dataInfo) override;

  // ---- Item classes by name ----
  // fresh: a new item filled from the value; pooled: the identity map's item
  // for a dictionary (nil for anything else).
  static void registerResultItemClass(const std::string& className, ItemMaker fresh, ItemMaker pooled);
  template <class T>
  static void registerResultItemClass();
  static bool isResultItemClassRegistered(const std::string& className);

  // ---- Properties ----
  std::shared_ptr<JXBaseAPIItem> originItem() const { return originItem_.lock(); }
  void setOriginItem(const std::shared_ptr<JXBaseAPIItem>& item) { originItem_ = item; }
  bool customHandle() const { return customHandle_; }
  void setCustomHandle(bool v) { customHandle_ = v; }
  bool resultItemSingle() const { return resultItemSingle_; }
  void setResultItemSingle(bool v) { resultItemSingle_ = v; }
  const std::shared_ptr<QVHJBaseItem>& resultItem() const {
    fnd::assertMainThread();
    return resultItem_;
  }
  void setResultItem(std::shared_ptr<QVHJBaseItem> item) {
    fnd::assertMainThread();
    resultItem_ = std::move(item);
  }
  const std::optional<std::string>& resultItemsKeyword() const { return resultItemsKeyword_; }
  void setResultItemsKeyword(std::optional<std::string> v) { resultItemsKeyword_ = std::move(v); }
  const std::optional<std::string>& resultItemsClassName() const { return resultItemsClassName_; }
  void setResultItemsClassName(std::optional<std::string> v) { resultItemsClassName_ = std::move(v); }
  // nullopt until a page gave at least one item.
  const std::optional<std::vector<std::shared_ptr<QVHJBaseItem>>>& resultItems() const {
    fnd::assertMainThread();
    return resultItems_;
  }
  void setResultItems(std::optional<std::vector<std::shared_ptr<QVHJBaseItem>>> v) {
    fnd::assertMainThread();
    resultItems_ = std::move(v);
  }

 private:
  std::shared_ptr<QVHJBaseItem> buildItem(const fnd::Value& info) const;

  std::weak_ptr<JXBaseAPIItem> originItem_;
  bool customHandle_ = false;
  bool resultItemSingle_ = false;
  std::shared_ptr<QVHJBaseItem> resultItem_;
  std::optional<std::string> resultItemsKeyword_;
  std::optional<std::string> resultItemsClassName_;
  std::optional<std::vector<std::shared_ptr<QVHJBaseItem>>> resultItems_;
};

// ---- Template definitions ----

#include "Class/RUXI-Common/Items/QVItemFactory.h"

template <class T>
void JXBaseRequestModel::registerResultItemClass() {
  registerResultItemClass(
      fnd::classes::nameOf<T>(),
      [](const fnd::Value& info) -> std::shared_ptr<QVHJBaseItem> { return QVHJBaseItem::createWithDict<T>(info); },
      [](const fnd::Value& info) -> std::shared_ptr<QVHJBaseItem> {
        return QVItemFactory::getInstance()->itemWithInfoClass<T>(info);
      });
}
