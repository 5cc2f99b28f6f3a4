/*
 * Draws a like button whose colour and heart follow the liked state and whose width follows its
 * title. The two setters are independent: setLiked doesn't touch the count, and setLikeCount
 * doesn't touch the heart, so a caller that toggles a like has to update both.
 */
#include "Class/Controllers/PostDetail/QVDetailLikeButton.h"

#include <string>

#include "Platform/UI/Image.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/NSString+VyLabelHeight.h"
#include "QVCore/VyCore/Core/Categories/UIButton+HitTestEdgeInsets.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVDetailLikeButton::QVDetailLikeButton(const ui::Rect& frame) : ui::Button(frame, ui::ButtonType::Custom) {
  UIButtonHitTestEdgeInsets::setHitTestEdgeInsets(*this, {-10, -10, -10, -10});
  // A neutral look with no heart; the image first appears when setLiked is called, even with
  // false.
  UIButtonTheme::setThemeUIType(*this, "|Root|CommonView|DetailGrayButton");
}

void QVDetailLikeButton::setLiked(bool liked) {
  liked_ = liked;
  UIButtonTheme::setThemeUIType(*this, liked ? "|Root|Feeds|LikeRedButton" : "|Root|Feeds|LikeGrayButton");
  auto image = ui::Image::imageNamed(liked ? "feeddetail_liked_btn" : "feeddetail_like_btn");
  setImage(image, ui::ControlState::Normal);
  // The same image serves the pressed state, so the heart doesn't change under the finger.
  setImage(image, ui::ControlState::Highlighted);
  setImageEdgeInsets({3, 0, 0, 4});
}

void QVDetailLikeButton::setLikeCount(int64_t count) {
  const std::string title = count == 0 ? std::string("喜欢") : std::to_string(count);
  setTitle(title, ui::ControlState::Normal);
  auto label = titleLabel();
  // Measured with the label's font at this moment, so a later font change needs another
  // setLikeCount. A title 24 points wide gives a button of 64.
  const double width =
      NSStringVyLabelHeight::widthWithFontConstrainedheight(title, label->font(), UIViewTools::height(*label));
  UIViewTools::setWidth(*this, width + 40);
}
