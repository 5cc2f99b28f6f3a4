/*
 * Fills a reusable row in two steps: setItem writes the texts and tries the local picture, and
 * showAvatarOnTableIndexPath later loads the same address in full.
 */
#include "Class/Controllers/Feeds/Start/StartPostCell.h"

#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVImageItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Lists/FWTableCellItem.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Theme/FWThemeCenter.h"

void StartPostCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVSubtitleCell::setItem(item);
  // A missing item, post or author ends in blank texts, not an early return, so a reused row keeps
  // nothing of its previous post.
  auto post = item ? item->as<QVPostItem>() : nullptr;
  auto author = post ? post->author() : nullptr;
  defaultTitleLabel()->setText(post ? post->caption().value_or("") : "");
  defaultSubtitleLabel1()->setText(author ? author->name().value_or("") : "");
  defaultSubtitleLabel2()->setText("");
  photoImageView()->loadLocalImageWithImageUrl(thumbnailUrl(post.get()));
}

void StartPostCell::showAvatarOnTableIndexPath(FWTableView&, const ui::IndexPath&) {
  auto item = cellItem();
  auto post = item ? item->as<QVPostItem>() : nullptr;
  photoImageView()->loadImageWithImageUrl(thumbnailUrl(post.get()));
}

std::optional<std::string> StartPostCell::thumbnailUrl(const QVPostItem* post) {
  if (!post || !post->imageItem()) return std::nullopt;
  // The cast drops any fraction, so a side of 60.5 asks for 60.
  auto side = FWThemeCenter::getInstance()->sizeOfThemeType("|Root|Start|PostCell|Thumbnail").width;
  return post->imageItem()->imageUrlWithSide(static_cast<uint64_t>(side));
}
