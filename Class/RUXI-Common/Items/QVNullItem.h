// QVNullItem: an empty item that only carries a caller's object.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Items/QVRawItem.h"

class QVNullItem : public QVRawItem {
 public:
  std::string className() const override { return "QVNullItem"; }
  static std::shared_ptr<QVNullItem> nullItem() { return std::make_shared<QVNullItem>(); }

  const fnd::Value& userInfo() const { return userInfo_; }
  void setUserInfo(fnd::Value v) { userInfo_ = std::move(v); }

 private:
  fnd::Value userInfo_;
};
