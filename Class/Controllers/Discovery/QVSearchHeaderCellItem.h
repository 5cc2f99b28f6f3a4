// QVSearchHeaderCellItem: a section title row of the search screen's first
// page ("最近搜索", "热门搜索"), with an optional button on the right ("清空")
// that QVSearchHeaderCell reports as "searchHeaderCellRightButtonPressedWithInfo:".
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVSearchHeaderCellItem : public QVDefaultCellItem {
 public:
  QVSearchHeaderCellItem();
  RUXI_CLASS(QVSearchHeaderCellItem, QVDefaultCellItem)
  static std::shared_ptr<QVSearchHeaderCellItem> itemWithTitleRightTitle(std::optional<std::string> title,
                                                                         std::optional<std::string> rightTitle);

  const std::optional<std::string>& rightTitleString() const { return rightTitleString_; }
  void setRightTitleString(std::optional<std::string> s) { rightTitleString_ = std::move(s); }

 private:
  std::optional<std::string> rightTitleString_;
};
