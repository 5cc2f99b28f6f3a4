/*
 * Supplies the rows of the album screen's table: a post row that measures its texts as soon as it
 * gets its post, and a fixed-height row for leaving the manage mode. The heights depend on the
 * screen width, and later player state changes go to the cell only while it still shows this row.
 */
#include "Class/Controllers/Albums/QVPostAlbumCellItem.h"

#include "Class/Controllers/Albums/QVPostAlbumCell.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Theme/NSString+Theme.h"

// ---- The row -------------------------------------------------------------------------------------

QVPostAlbumCellItem::QVPostAlbumCellItem() { setCellClass<QVPostAlbumCell>(); }

// A 320-point screen leaves 155 points for the texts.
double QVPostAlbumCellItem::textWidth() { return UIDeviceTools::screenWidth() - 165; }

void QVPostAlbumCellItem::setRawObject(const fnd::Value& object) {
  QVDefaultCellItem::setRawObject(object);
  auto post = postItem();
  // Without a post the heights keep their earlier values.
  if (!post) return;
  const std::string author = post->author() ? post->author()->name().value_or("") : "";
  setAuthorHeight(NSStringTheme::heightWithThemeUITypeConstrainedWidth(author, kAuthorTheme, textWidth()));
  titleHeight_ = NSStringTheme::heightConfinedToNumberOfLinesWithThemeUITypeConstrainedWidth(post->title().value_or(""),
                                                                                             kTitleTheme, textWidth());
}

std::shared_ptr<QVPostAlbumCell> QVPostAlbumCellItem::postAlbumCell() const {
  auto shown = std::dynamic_pointer_cast<QVPostAlbumCell>(cell());
  // A reused cell may by now belong to another row, which must not get this row's player state.
  return shown && shown->cellItem().get() == this ? shown : nullptr;
}

void QVPostAlbumCellItem::playerStateDidChange(unsigned long state) {
  if (auto cell = postAlbumCell()) cell->showPlayerState(state);
}

// ---- The cancel-edit row ---------------------------------------------------------------------------

QVPostAlbumCancelEditCellItem::QVPostAlbumCancelEditCellItem() {
  setCellHeight(50);
  setCellAccessoryType(0);
  setCellClass<QVPostAlbumCancelEditCell>();
}
