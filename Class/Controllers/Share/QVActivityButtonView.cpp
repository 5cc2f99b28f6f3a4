/*
 * Lays out an activity's icon and title once, at construction, and tags the cell so that the row
 * can find the activity again. One layout is measured from the content or centred in a forced
 * size, the other takes the icon's size from the given width. The cell keeps no link to its
 * activity, so later changes show only when the owner applies them, as QVActivityView::refreshView
 * does.
 */
#include "Class/Controllers/Share/QVActivityButtonView.h"

#include <algorithm>

#include "Class/Controllers/Share/QVActivity.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIFont+Theme.h"
#include "QVCore/VyCore/Core/Theme/UIImage+Theme.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVActivityButtonView::QVActivityButtonView(const std::shared_ptr<QVActivity>& activity, long index,
                                           ui::Size forcedSize) {
  ui::ImageRef image = UIImageTheme::imageWithThemeUIType(activity->buttonUITheme());
  ui::FontRef font = UIFontTheme::fontWithThemeUIType(activity->titleUITheme());
  const double lineHeight = font ? font->lineHeight() : 0;
  const ui::Size imageSize = image ? image->size() : ui::Size{0, 0};
  const bool forced = forcedSize.width != 0 || forcedSize.height != 0;
  const double width = forced ? forcedSize.width : std::max(lineHeight, imageSize.width);
  // With a 60 by 60 picture and a line height of 17 the natural cell is 60 wide and 17 + 60 + 10 =
  // 87 high.
  const double height = forced ? forcedSize.height : lineHeight + imageSize.height + 10;
  setFrame(RoundedRectMake(0, 0, width, height));
  setTag(index + kTagOffset);
  // Frame and tag are set before this return, so an empty cell still takes its place in the row;
  // its button and label stay null.
  if (activity->type() != 0) return;
  // In a forced height of 107 the same content leaves 20 points, so the icon starts at 10.
  const double top = forced ? (height - lineHeight - imageSize.height - 10) * 0.5 : 0;
  imageButton_ =
      std::make_shared<ui::Button>(ui::Rect{(width - imageSize.width) * 0.5, top, imageSize.width, imageSize.height});
  UIButtonTheme::setThemeUIType(*imageButton_, activity->buttonUITheme());
  imageButton_->setUserInteractionEnabled(false);
  addSubview(imageButton_);
  titleLabel_ =
      std::make_shared<ui::Label>(ui::Rect{-5, UIViewTools::bottom(*imageButton_) + 10, width + 10, lineHeight});
  UILabelTheme::setThemeUIType(*titleLabel_, activity->titleUITheme());
  titleLabel_->setText(activity->title());
  addSubview(titleLabel_);
}

std::shared_ptr<QVActivityButtonView> QVActivityButtonView::initWithPublishShareActivityIndexSize(
    const std::shared_ptr<QVActivity>& activity, long index, ui::Size size) {
  auto cell = std::shared_ptr<QVActivityButtonView>(new QVActivityButtonView());
  cell->setFrame({0, 0, size.width, size.height});
  cell->setTag(index + kTagOffset);
  // A size of 80 by 100 gives a 60-point icon at the left edge and a title from y 65; the
  // activity's kind isn't looked at here.
  const double side = size.width * 0.75;
  cell->imageButton_ = std::make_shared<ui::Button>(ui::Rect{0, 0, side, side});
  UIButtonTheme::setThemeUIType(*cell->imageButton_, activity->buttonUITheme());
  cell->imageButton_->setUserInteractionEnabled(false);
  cell->addSubview(cell->imageButton_);
  const double buttonBottom = UIViewTools::bottom(*cell->imageButton_);
  cell->titleLabel_ =
      std::make_shared<ui::Label>(ui::Rect{0, buttonBottom + 5, size.width, size.height - buttonBottom});
  cell->titleLabel_->setText(activity->title());
  UILabelTheme::setThemeUIType(*cell->titleLabel_, activity->titleUITheme());
  cell->addSubview(cell->titleLabel_);
  return cell;
}
