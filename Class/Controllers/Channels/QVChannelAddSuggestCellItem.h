// QVChannelAddSuggestCellItem: the row of one suggested channel on the channel
// picker's suggestion page (raw object: its QVTagItem): 45 points high, the
// count text "%ld条Ruxi" and its width on one line in "|Root|Discovery|HeaderCountLabel".
//
// Main thread only.
#pragma once

#include <string>

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVTagItem;

class QVChannelAddSuggestCellItem : public QVDefaultCellItem {
 public:
  static constexpr double kHeight = 45;
  static constexpr const char* kCountThemeType = "|Root|Discovery|HeaderCountLabel";

  QVChannelAddSuggestCellItem();
  RUXI_CLASS(QVChannelAddSuggestCellItem, QVDefaultCellItem)

  // A QVTagItem sets the count text and its width; anything else leaves them.
  void setRawObject(const fnd::Value& object) override;
  std::shared_ptr<QVTagItem> tagItem() const;
  const std::string& tagCountStr() const { return tagCountStr_; }
  double tagCountLabWidth() const { return tagCountLabWidth_; }

 private:
  std::string tagCountStr_;
  double tagCountLabWidth_ = 0;
};
