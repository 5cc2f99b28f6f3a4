/*
 * Holds a row's albums in the generic raw object and converts them to and from typed album
 * pointers.
 */
#include "Class/Controllers/Albums/QVPostAlbumOneCellItem.h"

#include "Class/Controllers/Albums/QVPostAlbumOneCell.h"
#include "Class/RUXI-Common/Items/QVAlbumItem.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"

QVPostAlbumOneCellItem::QVPostAlbumOneCellItem() {
  setCellClass<QVPostAlbumOneCell>();
  setCellAccessoryType(0);
  // The cell falls back to the same 0.51 factor when it is built without an item, so change both
  // together.
  setCellHeight(UIDeviceTools::screenWidth() * 0.51);
  setCellSelectionStyle(0);
  setShowSeperatorLine(false);
  setSelectable(false);
}

std::vector<std::shared_ptr<QVAlbumItem>> QVPostAlbumOneCellItem::albums() const {
  std::vector<std::shared_ptr<QVAlbumItem>> out;
  // Entries that are not albums are skipped, so the result can be shorter than the stored array
  // and later albums move left.
  if (const fnd::Array* list = rawObject().arrayPtr())
    for (const auto& entry : *list)
      if (auto album = entry.objectAs<QVAlbumItem>()) out.push_back(std::move(album));
  return out;
}

void QVPostAlbumOneCellItem::setAlbums(const std::vector<std::shared_ptr<QVAlbumItem>>& albums) {
  // An empty list is stored as no value, not as an empty array; albums() returns an empty vector
  // either way.
  if (albums.empty()) {
    setRawObject(fnd::Value());
    return;
  }
  fnd::Array list;
  for (const auto& album : albums) list.push_back(fnd::Value(std::static_pointer_cast<fnd::Object>(album)));
  setRawObject(fnd::Value(std::move(list)));
}
