/*
 * Measures the author's name when the raw object is set, and passes player state changes on to the
 * cell showing the row.
 */
#include "Class/Controllers/Channels/QVTagHotListCellItem.h"

#include "Class/Controllers/Channels/QVTagHotListCell.h"
#include "Class/Controllers/RUXI-Common/QVAudioPlayButton.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "QVCore/VyCore/Core/Theme/NSString+Theme.h"

QVTagHotListCellItem::QVTagHotListCellItem() {
  setCellAccessoryType(0);
  setCellClass<QVTagHotListCell>();
}

void QVTagHotListCellItem::setRawObject(const fnd::Value& object) {
  QVDefaultCellItem::setRawObject(object);
  auto post = postItem();
  if (!post) return;
  // A missing author or name is measured as an empty string.
  const std::string author = post->author() ? post->author()->name().value_or("") : "";
  setAuthorHeight(NSStringTheme::heightWithThemeUITypeConstrainedWidth(author, kAuthorTheme, kUnlimitedWidth));
}

std::shared_ptr<QVTagHotListCell> QVTagHotListCellItem::hotListCell() const {
  auto shown = std::dynamic_pointer_cast<QVTagHotListCell>(cell());
  // A reused cell may already show another item; comparing its item with this one keeps a state
  // change off the wrong row's button.
  return shown && shown->cellItem().get() == this ? shown : nullptr;
}

void QVTagHotListCellItem::playerStateDidChange(unsigned long state) {
  if (auto cell = hotListCell()) cell->playButton()->updateWithPlayerState(state);
}
