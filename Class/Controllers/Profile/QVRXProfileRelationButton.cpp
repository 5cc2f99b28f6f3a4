/*
 * Shows the relation to a person as one of four button looks. setUIWithPersonItem picks the look,
 * has changeStyle set colours and border, then has updateButton set image, title and insets.
 */
#include "Class/Controllers/Profile/QVRXProfileRelationButton.h"

#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"

namespace {
// Whether a title has a character other than white space.
bool profileRelationTitleHasText(const std::string& title) { return !fnd::trimWhitespaceAndNewlines(title).empty(); }
}  // namespace

QVRXProfileRelationButton::QVRXProfileRelationButton(const ui::Rect& frame)
    : ui::Button(frame, ui::ButtonType::Custom) {
  setBackgroundColor(ui::Color::clearColor());
  layer().setCornerRadius(3);
  layer().setMasksToBounds(true);
  titleLabel()->setFont(ui::Font::systemFont(12));
  // Without a person the button takes the plain follow look, so it is complete before its owner
  // supplies one.
  setUIWithPersonItem(nullptr);
}

// Style 0 is filled red; 1 and 2 share the outlined look. Another value leaves the current look as
// it is.
void QVRXProfileRelationButton::changeStyle(long style) {
  if (style == 0) {
    setBackgroundColor(UIColorRUXI::ruxiRedColor());
    setTitleColor(ui::Color::whiteColor(), ui::ControlState::Normal);
    layer().setBorderColor(UIColorRUXI::ruxiRedColor());
    layer().setBorderWidth(0);
  } else if (style == 1 || style == 2) {
    setBackgroundColor(ui::Color::clearColor());
    setTitleColor(UIColorRUXI::ruxiRedColor(), ui::ControlState::Normal);
    layer().setBorderColor(UIColorRUXI::ruxiRedColor());
    layer().setBorderWidth(1);
  }
}

void QVRXProfileRelationButton::updateButton(ui::Button& button, const std::string& imageName,
                                             const std::string& title) {
  // A null image is still set below, which clears the picture left by an earlier state.
  auto image = imageName.empty() ? nullptr : ui::Image::imageNamed(imageName);
  button.setImage(image, ui::ControlState::Normal);
  button.setImage(image, ui::ControlState::Highlighted);
  button.setImageEdgeInsets(profileRelationTitleHasText(title) ? ui::EdgeInsets{0, -10, 1, 1}
                                                               : ui::EdgeInsets{0, 0, 1, 1});
  button.setTitle(title, ui::ControlState::Normal);
  button.setTitleEdgeInsets(image ? ui::EdgeInsets{0, 4, 0, -2} : ui::EdgeInsets{0, -1, 0, 0});
}

// The order of the tests matters: mutual following wins over plain following, and the unblock
// title appears only for a blocked person who is not followed.
void QVRXProfileRelationButton::setUIWithPersonItem(const std::shared_ptr<QVPersonItem>& person) {
  if (person && person->isFollowedBoth()) {
    changeStyle(1);
    updateButton(*this, "profile_followboth_red", "相互关注");
    // Must come after updateButton, which sets a left inset of -10 for a titled button and would
    // overwrite this -4.
    setImageEdgeInsets({0, -4, 1, 1});
  } else if (person && person->followed()) {
    changeStyle(1);
    updateButton(*this, "profile_followed_red", "已关注");
    // Also replaces updateButton's insets: the top goes from 0 to 3, while the left stays at -10.
    setImageEdgeInsets({3, -10, 1, 1});
  } else if (person && person->blocking()) {
    changeStyle(2);
    updateButton(*this, "", "解除黑名单");
  } else {
    changeStyle(0);
    updateButton(*this, "profile_unfollow", "关 注");
  }
}
