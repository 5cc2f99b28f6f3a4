// QVAlbumDeleting: how an album screen that changed an album tells another
// album screen. Every operation is optional: the defaults do nothing, so a
// sender simply calls the receiver when the receiver adopts the protocol.
//
// Main thread only.
#pragma once

#include <memory>

class QVAlbumItem;
class QVPostItem;

class QVAlbumDeleting {
 public:
  virtual ~QVAlbumDeleting() = default;
  // The album turned out to be gone.
  virtual void albumItemDidDelete(const std::shared_ptr<QVAlbumItem>& album) {}
  // The post was taken out of the album the receiver shows.
  virtual void albumitemdidRmovePostItem(const std::shared_ptr<QVPostItem>& post) {}
  virtual void albumItemDidAdd() {}
  // The post in hand was added to an album.
  virtual void albumItemDidCreate() {}
  // The album's name or summary was saved.
  virtual void albumUpdate() {}
};
