// QVPlayListCellItem: a row of the playlist screen: the post, 80 points high,
// with a description made from its caption.
//
// Main thread only.
#pragma once

#include <optional>
#include <string>

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVPlayListCellItem : public QVDefaultCellItem {
 public:
  static constexpr double kHeight = 80;
  QVPlayListCellItem();
  RUXI_CLASS(QVPlayListCellItem, QVDefaultCellItem)

  // The plain caption; else the summary of a caption with mentions; else "暂无描述".
  void setRawObject(const fnd::Value& object) override;
  const std::optional<std::string>& descriptionString() const { return descriptionString_; }

 private:
  std::optional<std::string> descriptionString_;
};
