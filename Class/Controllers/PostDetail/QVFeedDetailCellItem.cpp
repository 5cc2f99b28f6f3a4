/*
 * Sizes the post screen's first row and resolves its caption in two passes that share the stored
 * caption text and height. Each pass copies values out of the post, runs a static computation on
 * them and stores the finished result. The layout pass runs when a post is set and is the one that
 * changes the row height. The caption pass leaves that height alone, so the post has to be set
 * again afterwards for the row to fit the resolved text.
 */
#include "Class/Controllers/PostDetail/QVFeedDetailCellItem.h"

#include <cmath>

#include "Class/Controllers/Feeds/QVPostFeedCellItem.h"
#include "Class/Controllers/PostDetail/QVFeedDetailCell.h"
#include "Class/Controllers/PostDetail/QVFeedDetailTagButton.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/UI/Font.h"
#include "QVCore/VyCore/Core/Categories/NSString+Tools.h"
#include "QVCore/VyCore/Core/Categories/NSString+VyLabelHeight.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Theme/NSString+AttributeString.h"

QVFeedDetailCellItem::QVFeedDetailCellItem() : QVDefaultCellItem(std::nullopt, std::nullopt, 0, std::string()) {
  setCellClass<QVFeedDetailCell>();
  setCellAccessoryType(0);
  setSelectable(false);
  setCellSelectionStyle(0);
  setShowSeperatorLine(false);
  setCellHeight(kDefaultHeight);
  setCellWidth(UIDeviceTools::screenWidth());
}

std::shared_ptr<QVPostItem> QVFeedDetailCellItem::postItem() const { return as<QVPostItem>(); }

// A tag set explicitly wins, even an empty one. Otherwise the answer is the first channel's tag,
// or nothing when the post, its list or that first entry is missing.
std::optional<std::string> QVFeedDetailCellItem::referTag() const {
  if (referTag_) return referTag_;
  auto post = postItem();
  if (!post || !post->tagItems() || post->tagItems()->empty()) return std::nullopt;
  const auto& first = post->tagItems()->front();
  return first ? first->tag() : std::nullopt;
}

// Stacks the blocks from top to bottom, each present one adding its height plus 15. With a title
// of 20, a caption of 40 and one channel row of 20, the post block is 35 + 55 + 35 + 15 = 140 and
// the cell 65 + 140 + 95 + 25 = 325, or 355 with the channel row.
QVFeedDetailCellItem::Layout QVFeedDetailCellItem::layoutWithInput(const LayoutInput& in) {
  Layout out;
  const double w = in.width;
  if (!in.title.empty()) {
    out.titleHeight = std::ceil(
        NSStringVyLabelHeight::heightWithFontConstrainedWidth(in.title, ui::Font::boldSystemFont(16), w - 30));
    out.postInfoHeight += out.titleHeight + 15;
  }
  out.captionLabelText = in.captionLabelText;
  out.captionHeight = in.captionHeight;
  // A height of 0 means nothing has been measured, so the raw mark-up stands in. A nonzero height
  // keeps the caption pass's text from being overwritten by the mark-up.
  if (out.captionHeight == 0 && !in.captionEx.empty()) {
    out.captionLabelText = in.captionEx;
    out.captionHeight = NSStringAttributeString::boundingHeightForUITypeWidth(in.captionEx, kCaptionType, w - 30);
  }
  if (out.captionHeight != 0) out.postInfoHeight += out.captionHeight + 15;
  if (!in.channelNames.empty()) {
    out.hasChannels = true;
    out.tagHeight = 20;
    double x = 10, y = 0, room = w - 20;
    for (const auto& name : in.channelNames) {
      ui::Size size = QVFeedDetailTagButton::buttonSizeWithTitle(name, w - 20);
      // With w = 320 and three buttons 100 wide, room goes 300, 190, 80. The third no longer fits,
      // so it starts a new row at x = 10, y = 25 and tagHeight becomes 45.
      if (size.width > room) {
        y += 25;
        room = w - 20;
        out.tagHeight += 25;
        x = 10;
      }
      out.tagButtonRects.push_back({x, y, size.width, 20});
      x += size.width + 5;
      room -= size.width + 10;
    }
    out.postInfoHeight += out.tagHeight + 15;
  }
  out.postInfoHeight += 15;
  out.cellHeight = kAuthorRowHeight + out.postInfoHeight + 95 + 25;
  // The flag is read only here, through layoutInput, so setShowTagInfo must come before the post
  // is set to affect the height. A blank tag adds no row.
  if (in.showTagInfo && !NSStringTools::trim(in.myReferTag).empty()) out.cellHeight += kChannelRowHeight;
  return out;
}

QVFeedDetailCellItem::LayoutInput QVFeedDetailCellItem::layoutInput() const {
  fnd::assertMainThread();
  LayoutInput in;
  in.width = UIDeviceTools::screenWidth();
  in.showTagInfo = showTagInfo_;
  in.captionLabelText = captionLabelText_;
  in.captionHeight = captionHeight_;
  auto post = postItem();
  if (!post) return in;
  in.title = post->title().value_or("");
  in.captionEx = post->captionEx().value_or("");
  if (const auto& tags = post->tagItems()) {
    // A null tag still contributes an empty name, which keeps the button rects index for index
    // with the post's tags.
    for (const auto& tag : *tags) in.channelNames.push_back(tag ? tag->tag().value_or("") : "");
  }
  in.myReferTag = post->myReferTag().value_or("");
  return in;
}

void QVFeedDetailCellItem::setLayout(const Layout& layout) {
  fnd::assertMainThread();
  titleHeight_ = layout.titleHeight;
  captionLabelText_ = layout.captionLabelText;
  captionHeight_ = layout.captionHeight;
  if (layout.hasChannels) {
    tagHeight_ = layout.tagHeight;
    tagButtonRects_ = layout.tagButtonRects;
  }
  postInfoHeight_ = layout.postInfoHeight;
  setCellHeight(layout.cellHeight);
}

// The stored caption text and height are not reset, because layoutInput feeds them back into the
// computation.
void QVFeedDetailCellItem::setRawObject(const fnd::Value& object) {
  QVDefaultCellItem::setRawObject(object);
  if (!postItem()) return;
  titleHeight_ = 0;
  postInfoHeight_ = 0;
  setLayout(layoutWithInput(layoutInput()));
}

QVFeedDetailCellItem::CaptionInput QVFeedDetailCellItem::captionInput() const {
  fnd::assertMainThread();
  CaptionInput in;
  in.width = UIDeviceTools::screenWidth();
  auto post = postItem();
  if (!post) return in;
  auto card = QVPostFeedCellItem::captionInputOfPost(*post);
  in.captionEx = std::move(card.captionEx);
  for (auto& [id, name] : card.names) in.names.emplace_back(id, name);
  return in;
}

QVFeedDetailCellItem::CaptionResult QVFeedDetailCellItem::captionResultWithInput(const CaptionInput& in) {
  CaptionResult out;
  if (in.captionEx.empty()) return out;
  QVPostFeedCellItem::CaptionInput card;
  card.captionEx = in.captionEx;
  for (const auto& [id, name] : in.names) card.names[id] = name;
  auto shown = QVPostFeedCellItem::captionWithInput(card);
  const std::u16string raw = fnd::toUtf16(in.captionEx);
  // Any change in UTF-16 length made by spacedCaption counts as the caption having emoji.
  out.hasEmoji = QVPostFeedCellItem::spacedCaption(raw).size() != raw.size();
  out.captionLabelText = std::move(shown.text);
  for (const auto& link : shown.links) {
    // A link at location 3 with length 5 becomes "{3, 5}".
    out.linkInfos.push_back(
        {link.userId, "{" + std::to_string(link.location) + ", " + std::to_string(link.length) + "}"});
  }
  if (!out.captionLabelText.empty())
    out.captionHeight =
        NSStringAttributeString::boundingHeightForUITypeWidth(out.captionLabelText, kCaptionType, in.width - 30);
  return out;
}

void QVFeedDetailCellItem::setCaptionResult(CaptionResult result) {
  fnd::assertMainThread();
  // Set before the early return, so a post without a caption also counts as calculated.
  hasCalculate_ = true;
  if (!postItem() || !postItem()->captionEx() || postItem()->captionEx()->empty()) return;
  captionLabelText_ = std::move(result.captionLabelText);
  linkInfos_ = std::move(result.linkInfos);
  hasEmoji_ = result.hasEmoji;
  // Without a measured height the previous one stays.
  if (result.captionHeight) captionHeight_ = *result.captionHeight;
}

void QVFeedDetailCellItem::calculateCellHeight() { setCaptionResult(captionResultWithInput(captionInput())); }
