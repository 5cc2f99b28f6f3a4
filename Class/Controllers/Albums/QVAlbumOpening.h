// QVAlbumOpening: a screen that shows one album given to it before it is
// pushed (the album screen). The album lists make it by its class name and
// hand it the tapped album through this.
#pragma once

#include <memory>

class QVAlbumItem;

class QVAlbumOpening {
 public:
  static constexpr const char* kAlbumScreenClass = "QVPostAlbumInfoViewController";
  virtual ~QVAlbumOpening() = default;
  virtual void setAlbumItem(std::shared_ptr<QVAlbumItem> album) = 0;
};
