// QVHalfTiles: what the items of the two-column rows share (QVHalfFeedCellItem
// on the grids, QVDiscoveryHalfCellItem on the featured page; their cells share
// QVHalfTilesCell): the play bits, the entry the player stands for, and the
// caption line the row heights are measured with.
//
// Main thread only.
#pragma once

#include <memory>
#include <vector>

struct QVHalfTiles {
  static constexpr unsigned long kPlayTypeNone = 1;
  static constexpr unsigned long kPlayTypeLeft = 2;
  static constexpr unsigned long kPlayTypeRight = 4;

  // The entry the player stands for by the play bits: the one started last
  // when both sides are set (isPlayingLeft), else the set side; nil for none.
  template <class Entry>
  static std::shared_ptr<Entry> playingEntry(const std::vector<std::shared_ptr<Entry>>& list, unsigned long playType,
                                             bool isPlayingLeft) {
    if (list.empty()) return nullptr;
    const bool left = (playType & kPlayTypeLeft) != 0;
    const bool right = (playType & kPlayTypeRight) != 0;
    if (left && right) return isPlayingLeft ? list.front() : list.back();
    if (left) return list.front();
    if (right) return list.back();
    return nullptr;
  }

  // One line of the tiles' caption font, as the row heights count it.
  static double oneCaptionLine();
};
