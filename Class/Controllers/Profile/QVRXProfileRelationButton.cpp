#include "Class/Controllers/Profile/QVRXProfileRelationButton.h"

#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"

QVRXProfileRelationButton::QVRXProfileRelationButton(const ui::Rect& frame)
    : ui::Button(frame, ui::ButtonType::Custom) {
  setBackgroundColor(ui::Color::clearColor());
  layer().setCornerRadius(3);
  layer().setBorderWidth(1);
  titleLabel()->setFont(ui::Font::systemFont(12));
  setUIWithPersonItem(nullptr);
}

void QVRXProfileRelationButton::setUIWithPersonItem(const std::shared_ptr<QVPersonItem>& person) {
  const char* title = "关 注";
  bool related = false;
  if (person && person->isFollowedBoth()) {
    title = "相互关注";
    related = true;
  } else if (person && person->followed()) {
    title = "已关注";
    related = true;
  } else if (person && person->blocked()) {
    title = "解除黑名单";
  }
  // Red while it offers to follow, grey once followed.
  auto color = related ? UIColorRUXI::ruxiMTDarkGrayColor() : UIColorRUXI::ruxiRedColor();
  setTitle(title, ui::ControlState::Normal);
  setTitleColor(color, ui::ControlState::Normal);
  layer().setBorderColor(color);
}
