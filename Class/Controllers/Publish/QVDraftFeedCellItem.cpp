/*
 * Sizes a draft's row in two stages. The constructor sets the swipe geometry and the starting
 * height, then setRawObject takes the caption from the post entry and fits the row to it. postItem
 * casts the raw object on each call, so it follows the last object set.
 */
#include "Class/Controllers/Publish/QVDraftFeedCellItem.h"

#include <algorithm>

#include "Class/Controllers/Publish/QVDraftFeedCell.h"
#include "Class/RUXI-Common/Items/QVPostFeedItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "QVCore/VyCore/Core/Categories/NSString+VyLabelHeight.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIFont+Theme.h"

QVDraftFeedCellItem::QVDraftFeedCellItem() : QVRXSwipeCellItem(std::nullopt, std::nullopt, 0, std::string()) {
  const double screenWidth = UIDeviceTools::screenWidth();
  setCellSelectionStyle(1);
  setCellAccessoryType(0);
  setCellClass<QVDraftFeedCell>();
  commentHeight_ = kMinCommentHeight;
  commentWidth_ = screenWidth - 135;
  setCellHeight(kRowHeight);
  setContainerWidth(screenWidth + 90);
  setConstainerSwipeLength(screenWidth);
  setContainerheight(kRowHeight);
}

void QVDraftFeedCellItem::setRawObject(const fnd::Value& object) {
  QVRXSwipeCellItem::setRawObject(object);
  auto entry = object.objectAs<QVPostFeedItem>();
  if (!entry) return;
  const auto& post = entry->postItem();
  messageString_ = post ? post->caption() : std::nullopt;
  const double screenWidth = UIDeviceTools::screenWidth();
  commentWidth_ = screenWidth - 135;
  const double measured = NSStringVyLabelHeight::heightWithFontConstrainedWidthNumberOfLines(
      messageString_.value_or(""), UIFontTheme::fontWithThemeUIType("|Root|Comment|CommentLabel"), screenWidth - 110,
      2);
  commentHeight_ = std::max(measured, kMinCommentHeight);
  // Starts from the current height, so this step can only raise it. A caption of 33 points asks
  // for 53 and the row stays at 75; one of 60 points makes it 80.
  setCellHeight(std::max(cellHeight(), commentHeight_ + 20));
}

std::shared_ptr<QVPostItem> QVDraftFeedCellItem::postItem() const {
  auto entry = as<QVPostFeedItem>();
  return entry ? entry->postItem() : nullptr;
}
