/*
 * Dresses a button for a channel's name in its constructor and works out its size beforehand in a
 * static method; both use the bold 12-point font, so a change to one must be made to the other.
 */
#include "Class/Controllers/PostDetail/QVFeedDetailTagButton.h"

#include <algorithm>

#include "Platform/UI/Font.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/NSString+VyLabelHeight.h"

QVFeedDetailTagButton::QVFeedDetailTagButton(const std::string& title) : ui::Button({}, ui::ButtonType::Custom) {
  auto background = ui::Image::imageNamed("feeddetail_tag_bg");
  if (background) background = background->resizable({0, 10, 0, 10}, ui::Image::ResizingMode::Stretch);
  setBackgroundImage(background, ui::ControlState::Normal);
  setTitleColor(ui::Color::rgb(153 / 255.0, 153 / 255.0, 153 / 255.0), ui::ControlState::Normal);
  titleLabel()->setFont(ui::Font::boldSystemFont(12));
  titleLabel()->setLineBreakMode(ui::LineBreakMode::TruncateTail);
  setTitle(title, ui::ControlState::Normal);
}

ui::Size QVFeedDetailTagButton::buttonSizeWithTitle(const std::string& title, double constrainedWidth) {
  // A title 50 wide gives 66; with 60 allowed the size is 60.
  const double width =
      NSStringVyLabelHeight::widthWithFontConstrainedheight(title, ui::Font::boldSystemFont(12), 20) + 16;
  return {std::min(width, constrainedWidth), 20};
}
