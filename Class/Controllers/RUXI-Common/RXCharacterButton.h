// RXCharacterButton: the button of one word of the post detail word row, with
// an optional one-point underline along its bottom edge.
#pragma once

#include <memory>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/Button.h"

class RXCharacterItem;
namespace ui {
class ImageView;
}

class RXCharacterButton : public ui::Button {
 public:
  explicit RXCharacterButton(const ui::Rect& frame = {});
  // Keeps the item, shows the button with the item's state, theme and title.
  void updateWithCharacterItem(const std::shared_ptr<RXCharacterItem>& item);
  const std::shared_ptr<RXCharacterItem>& characterItem() const { return characterItem_; }
  const std::shared_ptr<ui::ImageView>& underlineImageView() const { return underlineImageView_; }
  void layoutSubviews() override;
  RUXI_CLASS(RXCharacterButton, ui::Button)

 private:
  std::shared_ptr<RXCharacterItem> characterItem_;
  std::shared_ptr<ui::ImageView> underlineImageView_;
};
