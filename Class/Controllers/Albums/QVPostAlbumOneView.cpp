/*
 * Builds the fixed layout of an album tile and fills it in two steps. injectDataWithItem stores
 * the album, sets the texts and asks for the local cover image; loadImage later requests the cover
 * through the separate loading call, using the stored album. The two count labels depend on each
 * other, since the second is placed by the measured width of the first.
 */
#include "Class/Controllers/Albums/QVPostAlbumOneView.h"

#include <cmath>

#include "Class/Controllers/Albums/QVPostAlbumPanelRow.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVAlbumItem.h"
#include "Platform/Foundation/Format.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVPostAlbumOneView::QVPostAlbumOneView(const ui::Rect& frame) : ui::View(frame) {
  setUserInteractionEnabled(true);
  const double s = albumpanelrow::contentSide();
  photoImageView_ = std::make_shared<QVTImageView>(ui::Rect{10, 10, s, s});
  photoImageView_->setBackgroundColor(ui::Color::gray(0.969, 1));
  addSubview(photoImageView_);
  // Added after the photo, so the frame image is drawn over the cover.
  backGroundImageView_ = albumpanelrow::makeCoverFrame(10);
  addSubview(backGroundImageView_);
  titleLabel_ = std::make_shared<ui::Label>(ui::Rect{10, backGroundImageView_->frame().maxY() + 5, s, 16});
  UILabelTheme::setThemeUIType(*titleLabel_, "|Root|UnionPicture|BlackTitleLabel");
  addSubview(titleLabel_);
  ruxiCountLabel_ = std::make_shared<ui::Label>(ui::Rect{10, titleLabel_->frame().maxY() + 3, 0, 12});
  // Sized to fit on every fill: one line, or a longer text would wrap in the last one's width.
  UILabelTheme::setThemeUIType(*ruxiCountLabel_, "|Root|Feeds|DateLabel");
  ruxiCountLabel_->setNumberOfLines(1);
  addSubview(ruxiCountLabel_);
  favorCountLabel_ = std::make_shared<ui::Label>(ui::Rect{50, 0, 0, 12});
  UILabelTheme::setThemeUIType(*favorCountLabel_, "|Root|Feeds|DateLabel");
  favorCountLabel_->setNumberOfLines(1);
  favorCountLabel_->setCenter({favorCountLabel_->center().x, ruxiCountLabel_->center().y});
  addSubview(favorCountLabel_);
  // Added last, so it lies above the other subviews and receives the touches.
  maskButton_ = std::make_shared<ui::Button>(bounds());
  maskButton_->setBackgroundColor(ui::Color::clearColor());
  addSubview(maskButton_);
}

std::string QVPostAlbumOneView::titleWithCount(int64_t count) {
  if (count == 0) return "0";
  if (count <= 9999) return fnd::format("%ld", count);
  // One decimal, rounded: 19999 gives 1.9999, printed as "2.0万" and cut to "2万", while 123456
  // gives "12.3万".
  std::string text = fnd::format("%.1f万", static_cast<double>(count) / 10000.0);
  for (size_t at = text.find(".0"); at != std::string::npos; at = text.find(".0")) text.erase(at, 2);
  return text;
}

// A null album is accepted and clears the tile to an empty title and zero counts, so nothing of
// the previous album stays in the texts.
void QVPostAlbumOneView::injectDataWithItem(const std::shared_ptr<QVAlbumItem>& album) {
  albumItem_ = album;
  photoImageView_->loadLocalImageWithImageUrl(album ? album->imageUrlM() : std::nullopt);
  titleLabel_->setText(album ? album->title().value_or("") : "");
  ruxiCountLabel_->setText(fnd::format("Ruxi:%@", titleWithCount(album ? album->postCount() : 0)));
  // Must run before the likes label is placed, because that label starts 6 points after this one's
  // right edge: a posts label from 10 to 50 puts it at 56.
  ruxiCountLabel_->sizeToFit();
  favorCountLabel_->setText(fnd::format("喜欢:%@", titleWithCount(album ? album->likesCount() : 0)));
  favorCountLabel_->sizeToFit();
  ui::Rect f = favorCountLabel_->frame();
  f.origin.x = ruxiCountLabel_->frame().maxX() + 6;
  favorCountLabel_->setFrame(f);
  // Sizing to fit can change the height, so the label is centred again on the posts label's line.
  favorCountLabel_->setCenter({favorCountLabel_->center().x, ruxiCountLabel_->center().y});
}

void QVPostAlbumOneView::loadImage() {
  // Does nothing until an album has been injected.
  if (albumItem_) photoImageView_->loadImageWithImageUrl(albumItem_->imageUrlM());
}
