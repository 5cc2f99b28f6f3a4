// QVDraftFeedCellItem: a draft's row in the drafts box, a swipe row whose
// delete button a left swipe reveals. Its raw object is a post entry (type 1,
// fake) of the placeholder post made from the draft's row; the caption is
// measured in at most two lines (33 points at least) and the row is 75 high,
// more when the caption needs it.
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Class/RUXI-Common/Lists/QVRXSwipeCellItem.h"

class QVPostItem;

class QVDraftFeedCellItem : public QVRXSwipeCellItem {
 public:
  static constexpr double kRowHeight = 75;
  static constexpr double kMinCommentHeight = 33;

  QVDraftFeedCellItem();
  RUXI_CLASS(QVDraftFeedCellItem, QVRXSwipeCellItem)

  // A post entry is measured; any other object is only kept.
  void setRawObject(const fnd::Value& object) override;
  // The draft's placeholder post (nil for any other raw object).
  std::shared_ptr<QVPostItem> postItem() const;

  const std::optional<std::string>& messageString() const { return messageString_; }
  double commentHeight() const { return commentHeight_; }
  double commentWidth() const { return commentWidth_; }

 private:
  std::optional<std::string> messageString_;
  double commentHeight_ = kMinCommentHeight;
  double commentWidth_ = 0;
};
