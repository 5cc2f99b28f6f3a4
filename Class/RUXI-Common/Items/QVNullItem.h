// QVNullItem: an empty item that only carries a caller's object.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Items/QVRawItem.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVNullItem : public QVRawItem {
 public:
  RUXI_CLASS(QVNullItem, QVRawItem)
  static std::shared_ptr<QVNullItem> nullItem() { return std::make_shared<QVNullItem>(); }

  const fnd::Value& userInfo() const { return userInfo_; }
  void setUserInfo(fnd::Value v) { userInfo_ = std::move(v); }

 private:
  fnd::Value userInfo_;
};
