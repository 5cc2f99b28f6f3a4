// QVPlaylistSupporting: a list that can fill the player's playlist. Before it
// asks the player to play a row, the list hands over its posts from that row on.
//
// Main thread only.
#pragma once

#include <memory>
#include <vector>

class QVPostItem;

class QVPlaylistSupporting {
 public:
  virtual ~QVPlaylistSupporting() = default;
  // The posts of the list from the row at index on (none past the end).
  virtual std::vector<std::shared_ptr<QVPostItem>> playlistPostItemsFromIndex(long index) = 0;
};
