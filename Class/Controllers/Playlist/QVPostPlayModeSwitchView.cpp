/*
 * Draws a picture over a title and lets a tap flip one flag, currentModeRepeatAll_. The
 * constructor and the tap handler both go through setUIWithCurrentRepeatMode, which swaps text and
 * picture and lays both out again. The delegate hears of taps, not of the initial mode.
 */
#include "Class/Controllers/Playlist/QVPostPlayModeSwitchView.h"

#include <cmath>

#include "Platform/UI/Font.h"
#include "Platform/UI/GestureRecognizer.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIFont+Theme.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

namespace {
constexpr const char* kTitleTheme = "|Root|Share|ActivityTitleLabel";
}  // namespace

QVPostPlayModeSwitchView::QVPostPlayModeSwitchView(const ui::Rect& frame, bool repeatAll)
    : ui::View(frame), currentModeRepeatAll_(repeatAll) {
  auto font = UIFontTheme::fontWithThemeUIType(kTitleTheme);
  // The fallback height of 15 keeps the label visible when the theme has no font for this type.
  const double lineHeight = font ? font->lineHeight() : 15;
  label_ = std::make_shared<ui::Label>(ui::Rect{-5, frame.height() - lineHeight, frame.width() + 10, lineHeight});
  UILabelTheme::setThemeUIType(*label_, kTitleTheme);
  label_->setUserInteractionEnabled(false);
  addSubview(label_);
  imageView_ = std::make_shared<ui::ImageView>(ui::Rect{});
  imageView_->setUserInteractionEnabled(false);
  addSubview(imageView_);
  setUIWithCurrentRepeatMode(repeatAll);
  // The view owns its recogniser: it cannot outlive it.
  tap_ = std::make_shared<ui::TapGestureRecognizer>(
      nullptr, "postPlayModeSwitchViewTapped:", [this](const fnd::ObjectRef&) { postPlayModeSwitchViewTapped(); });
  addGestureRecognizer(tap_);
}

QVPostPlayModeSwitchView::~QVPostPlayModeSwitchView() = default;

// Changes the looks alone: currentModeRepeatAll_ keeps its value, so a caller from outside does
// not switch the mode.
void QVPostPlayModeSwitchView::setUIWithCurrentRepeatMode(bool repeatAll) {
  label_->setText(repeatAll ? "取消循环" : "单曲循环");
  UIImageViewTheme::setThemeUIType(*imageView_,
                                   repeatAll ? "|Root|Share|RepeatAllButton" : "|Root|Share|RepeatOneButton");
  // The picture starts with an empty frame, so it must take its size before the centring below
  // reads it. With height 100, picture 40 and label 15, the picture's top is (100 - 10 - 40 - 15)
  // / 2 = 17.5 and the label's 67.5.
  imageView_->sizeToFit();
  const double height = bounds().height();
  const double labelHeight = UIViewTools::height(*label_);
  UIViewTools::setMiddleX(*imageView_, bounds().width() / 2);
  UIViewTools::setTop(*imageView_, (height - 10 - UIViewTools::height(*imageView_) - labelHeight) / 2);
  UIViewTools::setTop(*label_, UIViewTools::bottom(*imageView_) + 10);
}

void QVPostPlayModeSwitchView::postPlayModeSwitchViewTapped() {
  currentModeRepeatAll_ = !currentModeRepeatAll_;
  setUIWithCurrentRepeatMode(currentModeRepeatAll_);
  if (auto delegate = delegate_.lock()) delegate->postPlayModeSwitchRepeatModeToRepeatAll(currentModeRepeatAll_);
}
