// QVHalfDiscoveryView: the tile of one discovery entry on the featured page: the
// entry's picture as a square (an album's 14 points narrower, beside the
// album frame; a channel's with the channel badge), the count words on it, the
// summary in at most two lines and the title in red as the channel line. Only a
// post with sound has a play button; the avatar stays hidden.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/Controllers/Feeds/QVHalfSizeView.h"

class QVHalfDiscoveryView : public QVHalfSizeView {
 public:
  static constexpr const char* kChannelBadge = "discovery_tag_act_new";
  static constexpr double kAlbumPhotoInset = 14;

  explicit QVHalfDiscoveryView(const ui::Rect& frame);
  RUXI_CLASS(QVHalfDiscoveryView, QVHalfSizeView)

  // Fills the tile from its row (a QVDiscoveryHalfCellItem) and one entry; the
  // avatar argument is not used.
  void setValuesWithCellItemItemWithAvatarHiddenReferTagHiden(const std::shared_ptr<FWTableCellItem>& cellItem,
                                                              const fnd::Value& item, bool avatarHidden,
                                                              bool referTagHiden) override;
  // Loads the entry's picture from the cache or the network.
  void setImageValuesWithItemType(const fnd::Value& item, int type) override;
};
