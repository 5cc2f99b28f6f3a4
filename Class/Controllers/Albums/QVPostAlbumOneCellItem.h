// QVPostAlbumOneCellItem: one row of album tiles in the album lists: its raw
// object is an array of one or two QVAlbumItem, left to right, or nothing for
// the create tile alone; with supportAdd the create tile takes the left place
// and the first album the right one. Height W x 0.51, W the screen width; not
// selectable (the tiles report their own taps).
//
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVAlbumItem;

class QVPostAlbumOneCellItem : public QVDefaultCellItem {
 public:
  QVPostAlbumOneCellItem();
  RUXI_CLASS(QVPostAlbumOneCellItem, QVDefaultCellItem)

  bool supportAdd() const { return supportAdd_; }
  void setSupportAdd(bool s) { supportAdd_ = s; }
  // The albums of the raw object, in order (none when it is no array).
  std::vector<std::shared_ptr<QVAlbumItem>> albums() const;
  // Sets the raw object to the albums (nil for none).
  void setAlbums(const std::vector<std::shared_ptr<QVAlbumItem>>& albums);

 private:
  bool supportAdd_ = false;
};
