/*
 * Prepares a playlist row's fixed look and, when the post is set, picks the description that
 * QVPlayListCell later shows.
 */
#include "Class/Controllers/Playlist/QVPlayListCellItem.h"

#include "Class/Controllers/Playlist/QVPlayListCell.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Platform/Foundation/Localization.h"

QVPlayListCellItem::QVPlayListCellItem() : QVDefaultCellItem(std::nullopt, std::nullopt, 0, std::string()) {
  setCellAccessoryType(0);
  setCellSelectionStyle(0);
  setCellHeight(kHeight);
  setCellClass<QVPlayListCell>();
}

void QVPlayListCellItem::setRawObject(const fnd::Value& object) {
  QVDefaultCellItem::setRawObject(object);
  auto post = object.objectAs<QVPostItem>();
  // An object that is not a post leaves the description as it was, unset on a new item.
  if (!post) return;
  // An empty caption counts as a missing one, so the choice moves on to the next source.
  if (post->caption() && !post->caption()->empty()) {
    descriptionString_ = post->caption();
  } else if (post->captionEx() && !post->captionEx()->empty()) {
    descriptionString_ = post->shareableSummary();
  } else {
    descriptionString_ = fnd::localizedString("暂无描述");
  }
}
