/*
 * Builds the create cell's content once, in the constructor, from the shared panel helpers;
 * setting an item later leaves that content as it is.
 */
#include "Class/Controllers/Albums/QVPostAlbumCreateCell.h"

#include "Class/Controllers/Albums/QVPostAlbumPanelRow.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/TableViewCell.h"

QVPostAlbumCreateCell::QVPostAlbumCreateCell(long style, const std::string& reuseIdentifier,
                                             const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  contentView()->addSubview(albumpanelrow::makeCreateFace(albumpanelrow::contentFrame(15)));
  contentView()->addSubview(albumpanelrow::makeCoverFrame(15));
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

void QVPostAlbumCreateCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  // Comes after the base call, so an accessory set there for the item is removed again.
  setAccessoryView(nullptr);
}
