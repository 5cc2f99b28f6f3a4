// JXEmotionLongPressShowView: the bubble that shows an emoji large while a
// finger rests on it in the emoji keyboard: a translucent white box with an
// arrow whose tip points at the key, kept 10 points inside the screen's sides.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/View.h"

namespace ui {
class Label;
}

class JXEmotionLongPressShowView : public ui::View {
 public:
  explicit JXEmotionLongPressShowView(const ui::Rect& frame);
  RUXI_CLASS(JXEmotionLongPressShowView, ui::View)

  // The emoji in a 40-point label over the top square (the description is not shown).
  void updateEmojiDescription(const std::string& emoji, const std::string& description);
  // The arrow's tip at the point of the superview, the bubble inside the screen.
  void showAtPosition(ui::Point point);
  void clean();
  ui::Point arroeMiddlePoint() const { return arroeMiddlePoint_; }
  const std::shared_ptr<ui::Label>& emojiLable() const { return emojiLable_; }

  void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;

 private:
  ui::Point arroeMiddlePoint_;
  std::shared_ptr<ui::Label> emojiLable_;
};
