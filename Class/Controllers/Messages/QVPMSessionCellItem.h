// QVPMSessionCellItem: one conversation of the "聊天" list, 75 points high,
// whose swipe reveals "删除". It keeps the latest message's text as it was
// when the conversation was set ("[图片]" for a picture).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Class/RUXI-Common/Lists/QVRXSwipeCellItem.h"

class QVPMSessionItem;

class QVPMSessionCellItem : public QVRXSwipeCellItem {
 public:
  static constexpr double kRowHeight = 75;
  static constexpr const char* kPictureText = "[图片]";

  QVPMSessionCellItem();
  RUXI_CLASS(QVPMSessionCellItem, QVRXSwipeCellItem)

  std::shared_ptr<QVPMSessionItem> pmSessionItem() const;
  void setRawObject(const fnd::Value& object) override;
  // The latest message's text; none without a latest message.
  const std::optional<std::string>& descriptionString() const { return descriptionString_; }

 private:
  std::optional<std::string> descriptionString_;
};
