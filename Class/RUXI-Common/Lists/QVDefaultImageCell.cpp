/*
 * Builds and fills the album row. The constructor restyles the inherited title label and adds a
 * cover and a likes label, both made by their getters on first use. Each setItem lets the base
 * style the row, then takes the album out of the item's raw object and writes title, likes and
 * cover over it.
 */
#include "Class/RUXI-Common/Lists/QVDefaultImageCell.h"

#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVAlbumItem.h"
#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"
#include "Platform/Foundation/Format.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXILocalized.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVDefaultImageCell::QVDefaultImageCell(long style, const std::string& reuseIdentifier,
                                       const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  // Starts 10 points right of the cover (15 + 55 = 70) and ends at x 230, 10 points before the
  // likes label.
  defaultTitleLabel()->setFrame(RoundedRectMake(80, 15, 150, 50));
  UILabelTheme::setThemeUIType(*defaultTitleLabel(), "|Root|Search|AlbumLabel");
  addSubview(likesCountLabel());
  addSubview(coverImageView());
}

QVDefaultImageCell::~QVDefaultImageCell() = default;

const std::shared_ptr<QVTImageView>& QVDefaultImageCell::coverImageView() {
  if (!coverImageView_) coverImageView_ = std::make_shared<QVTImageView>(RoundedRectMake(15, 12, 55, 55));
  return coverImageView_;
}

const std::shared_ptr<ui::Label>& QVDefaultImageCell::likesCountLabel() {
  if (!likesCountLabel_) {
    likesCountLabel_ = std::make_shared<ui::Label>(RoundedRectMake(240, 30, 60, 20));
    UILabelTheme::setThemeUIType(*likesCountLabel_, "|Root|Search|PostsCountLabel");
  }
  return likesCountLabel_;
}

void QVDefaultImageCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  // A null item, or one whose raw object is not a QVAlbumItem, ends after the base's work.
  auto album = item ? item->rawObject().objectAs<QVAlbumItem>() : nullptr;
  if (!album) return;
  defaultTitleLabel()->setText(album->title().value_or(""));
  if (album->likesCount() != 0) {
    // The table's text is used only when it reads one integer, as ours does.
    std::string format = NSStringRUXILocalized::format("%d人收藏");
    likesCountLabel()->setText(fnd::format(format, static_cast<int>(album->likesCount())));
    // Both branches set the hidden state, because a cell is reused: after an album with 0 likes,
    // the label must be shown again for one with 12.
    likesCountLabel()->setHidden(false);
  } else {
    likesCountLabel()->setHidden(true);
  }
  coverImageView()->loadImageWithImageUrl(album->imageUrlS());
}
