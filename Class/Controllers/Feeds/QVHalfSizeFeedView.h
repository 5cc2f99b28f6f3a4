// QVHalfSizeFeedView: the grid tile of one post entry (QVPostFeedItem) with
// the pinned mark at its top left.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/Controllers/Feeds/QVHalfSizeView.h"

class QVHalfSizeFeedView : public QVHalfSizeView {
 public:
  explicit QVHalfSizeFeedView(const ui::Rect& frame);
  RUXI_CLASS(QVHalfSizeFeedView, QVHalfSizeView)

  const std::shared_ptr<ui::ImageView>& topImageView() const { return topImageView_; }

  // The tile from a post entry of a half-tile row (anything else changes nothing).
  void setValuesWithCellItemItemWithAvatarHiddenReferTagHiden(const std::shared_ptr<FWTableCellItem>& cellItem,
                                                              const fnd::Value& item, bool avatarHidden,
                                                              bool referTagHiden) override;
  // Downloads the photo (not for a post made on the phone) and, with type 1, the avatar.
  void setImageValuesWithItemType(const fnd::Value& item, int type) override;

 private:
  std::shared_ptr<ui::ImageView> topImageView_;
};
