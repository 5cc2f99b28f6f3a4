/*
 * Shows the picture in a subview of its own and leaves the title to the base button, pushed below
 * the picture by an inset.
 */
#include "Class/Controllers/Channels/QVChannelIconButton.h"

#include <cmath>

#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Theme/UIFont+RUXI.h"

QVChannelIconButton::QVChannelIconButton(const ui::Rect& frame, double imageSide, double titleInterval)
    : QVRXButton(frame) {
  // Centred across and flush with the top: a 44-point picture in a 60-point wide button starts at
  // x 8.
  icon_ = std::make_shared<QVTImageView>(ui::Rect{std::round((frame.width() - imageSide) / 2), 0, imageSide, imageSide},
                                         false);
  icon_->setBackgroundColor(ui::Color::clearColor());
  addSubview(icon_);
  setTitleColor(ui::Color::rgb(68 / 255.0, 68 / 255.0, 68 / 255.0), ui::ControlState::Normal);
  titleLabel()->setFont(UIFontRUXI::ruxiFontLarge());
  titleLabel()->setLineBreakMode(ui::LineBreakMode::TruncateTail);
  // The negative bottom inset stretches the title's area downwards: picture 44 and interval 6 give
  // -50, which moves a centred title 25 points down.
  setTitleEdgeInsets({0, 0, -(imageSide + titleInterval), 0});
}

void QVChannelIconButton::setTitle(const std::optional<std::string>& title) {
  // title_ starts empty, so an empty first title counts as unchanged too.
  if (!title || *title == title_) return;
  title_ = *title;
  ++titleSets_;
  ui::Button::setTitle(title_, ui::ControlState::Normal);
}

void QVChannelIconButton::setImageURLString(const std::optional<std::string>& url, bool useLocal) {
  if (useLocal) {
    icon_->loadLocalImageWithImageUrl(url);
  } else {
    icon_->loadImageWithImageUrl(url);
  }
}
