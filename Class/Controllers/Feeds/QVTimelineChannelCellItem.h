// QVTimelineChannelCellItem: the row of one channel card on the channels page;
// its raw object is the channel (QVTagItem). waitting is YES while the
// channel's play list loads (the card's button shows the spinner).
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVTagItem;

class QVTimelineChannelCellItem : public QVDefaultCellItem {
 public:
  static constexpr double kCardHeight = 165;

  QVTimelineChannelCellItem();
  RUXI_CLASS(QVTimelineChannelCellItem, QVDefaultCellItem)

  static std::shared_ptr<QVTimelineChannelCellItem> itemWithTagItem(const std::shared_ptr<QVTagItem>& tag);
  std::shared_ptr<QVTagItem> tagItem() const;
  bool waitting() const { return waitting_; }
  void setWaitting(bool v) { waitting_ = v; }

 private:
  bool waitting_ = false;
};
