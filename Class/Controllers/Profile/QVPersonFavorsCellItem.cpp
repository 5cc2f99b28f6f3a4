/*
 * Sets up a 60-point row for QVPersonFavorsCell and picks its post from whichever kind of raw
 * object it holds.
 */
#include "Class/Controllers/Profile/QVPersonFavorsCellItem.h"

#include "Class/Controllers/Profile/QVPersonFavorsCell.h"
#include "Class/RUXI-Common/Items/QVAlbumItem.h"
#include "Class/RUXI-Common/Items/QVLikeFeedItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"

QVPersonFavorsCellItem::QVPersonFavorsCellItem() {
  setCellClass<QVPersonFavorsCell>();
  setCellHeight(60);
  setCellAccessoryType(0);
}

std::shared_ptr<QVPostItem> QVPersonFavorsCellItem::postItem() const {
  if (auto likes = as<QVLikeFeedItem>()) {
    const auto& posts = likes->postItems();
    // The like activity's elements need a downcast, so a first element of another type gives
    // nullptr; later elements are not tried.
    if (posts && !posts->empty()) return std::dynamic_pointer_cast<QVPostItem>(posts->front());
  } else if (auto album = as<QVAlbumItem>()) {
    const auto& posts = album->postItems();
    if (posts && !posts->empty()) return posts->front();
  }
  return nullptr;
}
