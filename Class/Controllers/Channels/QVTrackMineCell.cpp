/*
 * Shows one check-in record in a single tall cell. The constructor builds the views and chains
 * their positions from top to bottom, each from the one before it, so the order of those steps
 * matters. setItem then fills in the record's values and places the medal strip, whose width
 * depends on the number of medals.
 */
#include "Class/Controllers/Channels/QVTrackMineCell.h"

#include <vector>

#include "Class/Controllers/Channels/QVTagTrackItem.h"
#include "Class/Controllers/Channels/QVTrackMedalsView.h"
#include "Class/Controllers/RUXI-Common/QVAvatarView.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Lists/FWTableCellItem.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/UI/AttributedString.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

namespace {

// A 60 x 38 box with its title on top and its figure 25 points lower.
std::shared_ptr<ui::View> figureBox(double x, double y, const char* title, std::shared_ptr<ui::Label>& figure) {
  // The figure label is handed back through the reference, so setItem can fill it later; the title
  // stays as set here.
  auto box = std::make_shared<ui::View>(ui::Rect{x, y, 60, 38});
  box->setBackgroundColor(ui::Color::clearColor());
  auto titleLabel = std::make_shared<ui::Label>(ui::Rect{0, 0, 60, 13});
  UILabelTheme::setThemeUIType(*titleLabel, "|Root|Tag|TagTrackMineCellScoreTitleLabel");
  titleLabel->setText(title);
  figure = std::make_shared<ui::Label>(ui::Rect{0, 25, 60, 13});
  UILabelTheme::setThemeUIType(*figure, "|Root|Tag|TagTrackMineCellScoreLabel");
  box->addSubview(titleLabel);
  box->addSubview(figure);
  return box;
}

}  // namespace

QVTrackMineCell::QVTrackMineCell(long style, const std::string& reuseIdentifier,
                                 const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  const double screenW = UIDeviceTools::screenWidth();
  // A missing item or one without a size falls back to the screen's measures.
  const double w = item && item->cellWidth() > 0 ? item->cellWidth() : screenW;
  const double h = item && item->cellHeight() > 0 ? item->cellHeight() : UIDeviceTools::screenHeight() - 64;

  // The height keeps the 320 to 170 proportion: 170 points on a 320-point screen, about 199 on a
  // 375-point one.
  topBackgroundImageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, screenW, screenW * 170 / 320});
  topBackgroundImageView_->setImage(ui::Image::imageNamed(kBannerImage));

  avatarView_ = std::make_shared<QVAvatarView>(ui::Rect{0, 0, 75, 78},
                                               std::optional<std::string>("|Root|Avatar|AvatarMaskLargeRingImageView"),
                                               ui::Point{2.5, 3}, 70);
  avatarView_->avatarImageView()->setBackgroundColor(ui::Color::clearColor());
  avatarView_->backgroundView()->setBackgroundColor(ui::Color::clearColor());
  avatarView_->setUserInteractionEnabled(false);
  avatarView_->avatarImageView()->layer().setMaskImage(ui::Image::imageNamed("avatar_mask_large_round"));
  avatarView_->avatarImageView()->setClipsToBounds(true);
  UIViewTools::setMiddleX(*avatarView_, w / 2);
  // The avatar overlaps the picture's lower edge. On a 320-point screen the edge is at 170, so the
  // avatar's middle is at 160 and it reaches from 121 to 199.
  UIViewTools::setMiddleY(*avatarView_, UIViewTools::bottom(*topBackgroundImageView_) - 10);

  nameLabel_ = std::make_shared<ui::Label>(ui::Rect{0, UIViewTools::bottom(*avatarView_) + 5, w, 30});
  nameLabel_->setFont(ui::Font::systemFont(20));
  nameLabel_->setTextColor(ui::Color::blackColor());
  nameLabel_->setTextAlignment(ui::TextAlignment::Center);
  nameLabel_->setBackgroundColor(ui::Color::clearColor());

  // Hidden and without size until setItem knows the number of medals.
  trackMedalsView_ = std::make_shared<QVTrackMedalsView>(ui::Rect{});
  trackMedalsView_->setHidden(true);

  // Three boxes of 60 leave four equal gaps: a width of 320 gives 35, with boxes at 35, 130 and
  // 225.
  const double gap = (w - 180) / 4;
  // The 80 points hold the medal strip, which begins 20 below the name and is 30 high, so 30
  // points stay free above the boxes.
  const double boxesTop = UIViewTools::bottom(*nameLabel_) + 80;
  trackScoreView_ = figureBox(gap, boxesTop, "签到积分", trackScoreLabel_);
  trackTimesView_ = figureBox(UIViewTools::right(*trackScoreView_) + gap, boxesTop, "签到次数", trackTimesLabel_);
  trackDaysView_ = figureBox(UIViewTools::right(*trackTimesView_) + gap, boxesTop, "连续签到", trackDaysLabel_);

  // Screens of 480 points or less put the line nearer the bottom: a cell 416 high has it at 386.
  const double fromBottom = UIDeviceTools::screenHeight() > 480 ? 80 : 30;
  trackAllowLabel_ = std::make_shared<ui::Label>(ui::Rect{0, h - fromBottom, w, 15});
  UILabelTheme::setThemeUIType(*trackAllowLabel_, "|Root|Tag|TagTrackMineCellAllowLabel");

  if (auto line = separatorLineImageView()) line->removeFromSuperview();
  // Later views lie on top, so the picture goes in first and the avatar covers its edge.
  for (const auto& v :
       std::vector<std::shared_ptr<ui::View>>{topBackgroundImageView_, avatarView_, nameLabel_, trackMedalsView_,
                                              trackScoreView_, trackTimesView_, trackDaysView_, trackAllowLabel_})
    contentView()->addSubview(v);
}

void QVTrackMineCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  setAccessoryView(nullptr);
  auto record = item ? item->as<QVTagTrackItem>() : nullptr;
  // An item of another kind leaves the earlier texts and pictures in place.
  if (!record) return;
  const double w = item->cellWidth() > 0 ? item->cellWidth() : bounds().width();
  const auto& person = record->userItem();
  // A missing person clears the name and passes no picture address, so a reused cell does not keep
  // the previous name.
  avatarView_->avatarImageView()->loadImageWithImageUrl(person ? person->avatarUrlL() : std::nullopt);
  nameLabel_->setText(person && person->name() ? *person->name() : std::string());

  const size_t n = record->medalCount();
  trackMedalsView_->setHidden(n == 0);
  // The strip is centred by its own width: three medals take 90 points and start at 115 in a width
  // of 320. The 30 must match the side passed below.
  const double stripW = static_cast<double>(n) * 30;
  trackMedalsView_->setFrame({(w - stripW) / 2, UIViewTools::bottom(*nameLabel_) + 20, stripW, 30});
  trackMedalsView_->setMedalsItemsWithItemWidth(record->medalArray(), 30);

  trackScoreLabel_->setText(fnd::format("%ld分", static_cast<long>(record->score())));
  trackTimesLabel_->setText(fnd::format("%ld次", static_cast<long>(record->tracks())));
  trackDaysLabel_->setText(fnd::format("%ld天", static_cast<long>(record->continueDays())));

  // The allowed count (after the first "：", up to the first "次") in the brand red.
  const std::string text = fnd::format(kAllowFormat, static_cast<long>(record->allowCount()));
  ui::AttributedString attributed(text);
  ui::TextAttributes base;
  base.font = trackAllowLabel_->font();
  base.foregroundColor = trackAllowLabel_->textColor();
  // The base look covers the whole text first, so the red range added later changes only the
  // colour.
  attributed.setAttributes(base, ui::TextRange{0, fnd::utf16Length(text)});
  // find counts UTF-8 bytes while the text range counts UTF-16 units, so both ends are converted
  // through their prefixes. In a text like "可签到：3次" the marks are at bytes 9 and 13, which become
  // units 4 to 5, so only the 3 turns red.
  const size_t colon = text.find("：");
  const size_t times = text.find("次");
  // With a mark missing, or "次" ahead of the colon, the text keeps one colour; this also keeps the
  // unsigned length from wrapping round.
  if (colon != std::string::npos && times != std::string::npos && times > colon) {
    const size_t from = fnd::utf16Length(text.substr(0, colon + std::string("：").size()));
    const size_t to = fnd::utf16Length(text.substr(0, times));
    ui::TextAttributes red;
    red.foregroundColor = UIColorRUXI::ruxiRedColor();
    attributed.addAttributes(red, ui::TextRange{from, to - from});
  }
  trackAllowLabel_->setAttributedText(attributed);
}
