// RXShareActivityViewItem: what one share sheet shows: the share targets
// (activity type 0) or the operations of a mask (activity type 1), and the
// item the sheet is about, handed back to the sheet's delegate unchanged.
//
// Share types: 0 microblog, 1 WeChat chat, 2 WeChat moments, 3 QQ chat, 4 copy
// link (shown in the order 1, 2, 0, 3, 4). Operation bits are shown in the
// order 1, 2, 32, 16, 64, 256, 128, 512, 1024, 2048, 4096, 8192, 16384, 32768,
// 65536, 131072; an unknown bit gives an entry without icon or title. The
// entries are the collection items of the sheet's row
// (RXShareCollectionViewCellItem, RXOperationCollectionViewCellItem).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Class/Controllers/Share/RXOperationCollectionViewCellItem.h"
#include "Class/Controllers/Share/RXShareCollectionViewCellItem.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Object.h"

class RXShareActivityViewItem : public fnd::Object {
 public:
  enum : unsigned long {
    kShareWeibo = 0,
    kShareWeChatFriends = 1,
    kShareWeChatMoment = 2,
    kShareQQFriends = 3,
    kShareCopyLink = 4,
  };
  enum : unsigned long {
    kOperationCache = 0x1,
    kOperationGift = 0x2,
    kOperationReport = 0x10,
    kOperationDelete = 0x20,
    kOperationBlock = 0x40,
    kOperationRecommend = 0x80,
    kOperationUnrecommend = 0x100,
    kOperationProfilePin = 0x200,
    kOperationProfileUnpin = 0x400,
    kOperationChannelPin = 0x800,
    kOperationChannelUnpin = 0x1000,
    kOperationCacheAll = 0x8000,
  };
  explicit RXShareActivityViewItem(fnd::ObjectRef originItem);
  RUXI_CLASS(RXShareActivityViewItem, fnd::Object)

  const fnd::ObjectRef& originItem() const { return originItem_; }
  unsigned long activityType() const { return activityType_; }
  // 0 fills the share targets; 1 leaves them empty.
  void setActivityType(unsigned long type);
  // One operation entry per set bit, in the sheet's order; the cache entries
  // (0x1, 0x8000) get the origin item as their raw object.
  void setOperationType(unsigned long mask);
  const std::vector<std::shared_ptr<RXShareCollectionViewCellItem>>& shareCCCellItems() const { return shareEntries_; }
  const std::vector<std::shared_ptr<RXOperationCollectionViewCellItem>>& opreationCCCellItems() const {
    return operationEntries_;
  }

 private:
  fnd::ObjectRef originItem_;
  unsigned long activityType_ = 0;
  std::vector<std::shared_ptr<RXShareCollectionViewCellItem>> shareEntries_;
  std::vector<std::shared_ptr<RXOperationCollectionViewCellItem>> operationEntries_;
};
