/*
 * Draws a person's relation as one of four looks. setUIWithPersonItem tests the states in order
 * and ends each branch in setImageWithName, which places the image and title and then sets the
 * width. The two share personBlocking_, so it has to be up to date before setImageWithName runs.
 */
#include "Class/Controllers/Profile/QVRelationOperationButton.h"

#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/NSString+VyLabelHeight.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

namespace {
constexpr const char* kRelationRedButtonType = "|Root|CommonView|RedRound3xButton";
constexpr const char* kRelationWhiteButtonType = "|Root|CommonView|WhiteRound3xButton";
}  // namespace

QVRelationOperationButton::QVRelationOperationButton(const ui::Rect& frame, bool showTitle)
    : QVRXButton(frame), showTitle_(showTitle) {
  UIButtonTheme::setThemeUIType(*this, kRelationRedButtonType);
  setImageWithName(std::string("relation_unfollow"), "");
}

void QVRelationOperationButton::setUIWithPersonItem(const std::shared_ptr<QVPersonItem>& person) {
  // The first match wins: a person both followed and blocking gets a followed look, and a null
  // person falls through to the red follow look.
  setTitleColor(UIColorRUXI::ruxiDarkGrayColor(), ui::ControlState::Normal);
  // Cleared first, or a button reused after a blocked person would go on showing titles.
  personBlocking_ = false;
  if (person && person->isFollowedBoth()) {
    UIButtonTheme::setThemeUIType(*this, kRelationWhiteButtonType);
    setImageWithName(std::string("relation_followed_both"), "");
  } else if (person && person->followed()) {
    UIButtonTheme::setThemeUIType(*this, kRelationWhiteButtonType);
    setImageWithName(std::string("relation_followed"), "");
  } else if (person && person->blocking()) {
    personBlocking_ = true;
    // The blocked look is not a theme type: forget the applied one so the next
    // state styles the button again.
    UIViewTheme::setThemeType(*this, "");
    auto background = ui::Image::imageNamed("common_round3x_white_bg");
    setBackgroundImage(background ? background->resizable({6, 6, 6, 6}, ui::Image::ResizingMode::Stretch) : nullptr,
                       ui::ControlState::Normal);
    setImageWithName(std::nullopt, "解除黑名单");
  } else {
    UIButtonTheme::setThemeUIType(*this, kRelationRedButtonType);
    setImageWithName(std::string("relation_unfollow"), "");
  }
}

// With a title 60 points wide, an image alone gives 45, the title alone 60 + 12 = 72, and both 45
// + 60 + 12 = 117.
void QVRelationOperationButton::setImageWithName(const std::optional<std::string>& imageName,
                                                 const std::string& title) {
  // A blocked person's look has no image, so its title shows even when showTitle_ is off.
  const bool titled = showTitle_ || personBlocking_;
  auto image = imageName ? ui::Image::imageNamed(*imageName) : nullptr;
  setImage(image, ui::ControlState::Normal);
  setImage(image, ui::ControlState::Highlighted);
  setImageEdgeInsets(titled ? ui::EdgeInsets{} : ui::EdgeInsets{0, 0, 1, 1});
  setTitle(titled ? title : "", ui::ControlState::Normal);
  setTitleEdgeInsets(image ? ui::EdgeInsets{0, 4, 0, -2} : ui::EdgeInsets{0, -1, 0, 0});
  double width = image ? 45 : 0;
  if (titled)
    width +=
        NSStringVyLabelHeight::widthWithFontConstrainedheight(title, titleLabel()->font(), UIViewTools::height(*this)) +
        12;
  UIViewTools::setWidth(*this, width);
}
