/*
 * Lays out a row with an avatar, a name followed by verification marks, a signature and an arrow.
 * The constructor makes the views and fixes the avatar and the point where the name starts;
 * updateWithPersonItem fills the texts and derives the other positions from one another. That
 * needs the arrow in its place for the current width, which is the work of layoutSubviews.
 */
#include "Class/Controllers/Profile/QVMyProfileInfoView.h"

#include "Class/Controllers/Profile/QVProfileVerifyView.h"
#include "Class/Controllers/RUXI-Common/QVAvatarView.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/NSString+VyLabelHeight.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVMyProfileInfoView::QVMyProfileInfoView(const ui::Rect& frame) : ui::View(frame) {
  accessoryView_ = std::make_shared<ui::ImageView>(ui::Image::imageNamed("table_accessory_arrow_small"));
  accessoryView_->setFrame({frame.width() - 25, (frame.height() - 12) / 2, 6, 12});
  avatarView_ = std::make_shared<QVAvatarView>(ui::Rect{15, 15, 75, 78}, std::nullopt, ui::Point{2.5, 3}, 70);
  avatarView_->avatarImageView()->setBackgroundColor(ui::Color::whiteColor());
  avatarView_->backgroundView()->setBackgroundColor(ui::Color::whiteColor());
  avatarView_->avatarImageView()->layer().setMaskImage(ui::Image::imageNamed("avatar_mask_large_round"));
  avatarView_->avatarImageView()->setClipsToBounds(true);
  // The avatar ends at x 90 and is centred on y 54, so the name starts at (100, 29).
  nameLabel_ = std::make_shared<ui::Label>(
      ui::Rect{UIViewTools::right(*avatarView_) + 10, UIViewTools::middleY(*avatarView_) - 25, 0, 25});
  UILabelTheme::setThemeUIType(*nameLabel_, "|Root|Person|NameLabel");
  nameLabel_->setFont(ui::Font::boldSystemFont(kNameFontSize));
  verifyView_ = std::make_shared<QVProfileVerifyView>(ui::Rect{});
  signatureLabel_ = std::make_shared<ui::Label>(ui::Rect{UIViewTools::left(*nameLabel_), 0, 0, 0});
  signatureLabel_->setFont(ui::Font::systemFont(kSignatureFontSize));
  signatureLabel_->setTextColor(UIColorRUXI::ruxiDarkGrayColor());
  signatureLabel_->setNumberOfLines(0);
  separatorView_ = std::make_shared<ui::ImageView>(ui::Rect{0, frame.height() - 1, frame.width(), 1});
  UIImageViewTheme::setThemeUIType(*separatorView_, "|Root|TableView|SeperatorLightImageView");
  for (const std::shared_ptr<ui::View>& v : std::initializer_list<std::shared_ptr<ui::View>>{
           accessoryView_, avatarView_, nameLabel_, verifyView_, signatureLabel_, separatorView_})
    addSubview(v);
}

void QVMyProfileInfoView::layoutSubviews() {
  ui::View::layoutSubviews();
  const double w = UIViewTools::width(*this);
  const double h = UIViewTools::height(*this);
  accessoryView_->setFrame({w - 25, (h - 12) / 2, 6, 12});
  separatorView_->setFrame({0, h - 1, w, 1});
}

void QVMyProfileInfoView::updateWithPersonItem(const std::shared_ptr<QVPersonItem>& person) {
  if (!person) return;
  // Called directly because the room for the name is measured up to the arrow, whose frame may
  // still belong to an older width.
  layoutSubviews();
  const std::string name = person->name().value_or("");
  nameLabel_->setText(name);
  verifyView_->updateWithPersonItem(person);
  verifyView_->sizeToFit();
  // At a width of 320 the arrow starts at 295, so 295 - 10 - 90 - 10 leaves 185 points.
  const double available = UIViewTools::left(*accessoryView_) - 10 - UIViewTools::right(*avatarView_) - 10;
  auto bold = ui::Font::boldSystemFont(kNameFontSize);
  const double nameHeight = NSStringVyLabelHeight::heightWithFontConstrainedWidth(name, bold, 10000);
  const double oneLine = NSStringVyLabelHeight::widthWithFontConstrainedheight(name, bold, 25);
  const double verifyWidth = UIViewTools::width(*verifyView_);
  UIViewTools::setHeight(*nameLabel_, nameHeight);
  // A name that fits beside the marks keeps its full width, otherwise it is shortened to leave
  // them room. With 185 available and marks 40 wide, a name of 120 stays 120, while one of 170
  // gets 185 - 40 - 10 = 135.
  UIViewTools::setWidth(*nameLabel_, available < oneLine + verifyWidth ? available - verifyWidth - 10 : oneLine);
  // The marks follow the name's frame, so its height and width have to be set first.
  UIViewTools::setMiddleY(*verifyView_, UIViewTools::middleY(*nameLabel_));
  UIViewTools::setLeft(*verifyView_, UIViewTools::right(*nameLabel_));
  avatarView_->avatarImageView()->loadImageWithImageUrl(person->avatarUrlL());
  // The signature's height is the header's to set; its width is the room left.
  const double signatureHeight = UIViewTools::height(*signatureLabel_);
  signatureLabel_->setText(person->signature().value_or(""));
  // Changes the label's size, which is why the old height is read beforehand. The measured height
  // counts only while the old one is zero.
  signatureLabel_->sizeToFit();
  signatureLabel_->setFrame({UIViewTools::left(*nameLabel_), UIViewTools::bottom(*nameLabel_) + 5, available,
                             signatureHeight > 0 ? signatureHeight : UIViewTools::height(*signatureLabel_)});
}
