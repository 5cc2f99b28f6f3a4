// RXCharacterItem: one word of the post detail screen's word row; its row view
// calls the item's own action (with nil) when the word is tapped.
#pragma once

#include <functional>
#include <string>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Object.h"

class RXCharacterItem : public fnd::Object {
 public:
  RXCharacterItem() = default;
  RXCharacterItem(std::string title, std::string theme, double fixedWidth = 0, double maxWidth = 0)
      : title(std::move(title)), themeType(std::move(theme)), fixedWidth(fixedWidth), maxWidth(maxWidth) {}
  static std::shared_ptr<RXCharacterItem> withMaxWidth(std::string title, std::string theme, double maxWidth) {
    return std::make_shared<RXCharacterItem>(std::move(title), std::move(theme), 0, maxWidth);
  }
  static std::shared_ptr<RXCharacterItem> withFixedWidth(std::string title, std::string theme, double fixedWidth) {
    return std::make_shared<RXCharacterItem>(std::move(title), std::move(theme), fixedWidth, 0);
  }

  std::string title;
  std::string themeType;
  double fixedWidth = 0;
  double maxWidth = 0;
  double height = 0;
  double iconWidth = 0;
  double lineMargin = 0;
  bool enabled = true;
  bool hidenUnderline = true;
  long imageEdgeType = 0;
  double hitTopOffset = 0;
  double hitBottomOffset = 0;
  std::function<void(const fnd::ObjectRef&)> action;

  RUXI_CLASS(RXCharacterItem, fnd::Object)
};
