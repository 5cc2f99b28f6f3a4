// QVPostFeedCellItem: the row of one post in a feed list (its raw object a
// QVPostFeedItem). Its style picks the cell: 0 the post card (QVPostFeedCell),
// 1, 2, 4, 5 and 6 the compact row (QVSimplePostFeedCell) with their flags, 3
// leaves the row as it is, any other the card.
//
// For a card the item computes everything the card lays out (the refer tag and
// its width, the author's name width, the title and caption heights, the row
// height) when its entry is set, and turns the marked-up caption into the shown
// text with its mention links: "{@_h...:id}" becomes "@name" with a link,
// "{@_s", "{@_t", "{@_r" become "@name" without one, and a brace group that
// names nobody known stays as written. Ranges count UTF-16 units.
//
// The caption pass may run on a background queue: captionWithInput works on
// values only, and a list publishes its result on the main thread
// (setCaptionResult) as one complete value.
//
// The player plays the row through playingObject(), the row's QVFeedPlaying.
//
// Main thread only, except captionWithInput.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Class/Controllers/Feeds/QVFeedCellItem.h"
#include "Class/RUXI-Common/Media/Player/QVFeedPlaying.h"

class QVPostFeedItem;
class QVPostFeedCell;
class QVPostItem;

class QVPostFeedCellItem : public QVFeedCellItem {
 public:
  // The photo's side is the screen width; these are the card's fixed parts.
  static constexpr double kAuthorInfoHeight = 55;
  static constexpr double kOperationBarHeight = 40;
  static constexpr double kNameWidthLimit = 258;
  static constexpr double kCaptionMeasureWidth = 300;
  static constexpr int kCaptionMaxLines = 4;

  // What the caption pass reads: the marked-up caption and the names of the
  // mentioned people by id (the network's first, the outside networks' after,
  // a later one replacing an earlier one).
  struct CaptionInput {
    std::string captionEx;
    std::map<std::string, std::string> names;
  };
  // One resolved mention of a person of the network, in UTF-16 units.
  struct CaptionLink {
    std::string userId;
    size_t location = 0;
    size_t length = 0;
    bool operator==(const CaptionLink&) const = default;
  };
  struct CaptionResult {
    std::string text;
    std::vector<CaptionLink> links;
  };
  // The caption input of a post (main thread: reads the post).
  static CaptionInput captionInputOfPost(const QVPostItem& post);
  // The shown caption and its links (any thread).
  static CaptionResult captionWithInput(const CaptionInput& input);
  // Emoji spacing alone: a blank after every emoji unit not followed by another
  // (never after the last unit).
  static std::u16string spacedCaption(std::u16string_view caption);

  QVPostFeedCellItem();
  ~QVPostFeedCellItem() override;
  RUXI_CLASS(QVPostFeedCellItem, QVFeedCellItem)

  void setPostFeedCellStyle(unsigned long style) override;
  // Sets the entry; for a post entry in style 0 computes the layout values.
  void setRawObject(const fnd::Value& object) override;
  std::shared_ptr<QVPostFeedItem> postFeedItem() const;
  std::shared_ptr<QVPostItem> postItem() const;

  // ---- Layout values (style 0) ------------------------------------------------------
  const std::string& referTag() const { return referTag_; }
  double referTagWidth() const { return referTagWidth_; }
  double authorInfoHeight() const { return authorInfoHeight_; }
  double nameLabelWidth() const { return nameLabelWidth_; }
  double titleLabelHeight() const { return titleLabelHeight_; }
  const std::string& captionLabelText() const { return captionLabelText_; }
  // {"userId": id, "range": "{location, length}"} per resolved mention.
  const fnd::Array& linkInfos() const { return linkInfos_; }
  const std::vector<CaptionLink>& captionLinks() const { return captionLinks_; }
  double captionHeight() const { return captionHeight_; }
  // Whether the caption text was built (by either pass).
  bool captionBuilt() const { return captionBuilt_; }

  bool cacheButtonHidden() const { return cacheButtonHidden_; }
  bool titleHidden() const { return titleHidden_; }
  bool unreadSupport() const { return unreadSupport_; }
  bool pinned() const { return pinned_; }
  void setPinned(bool p) { pinned_ = p; }
  // The card showing this item now, else nil.
  std::shared_ptr<QVPostFeedCell> postFeedCell() const;

  // Builds the caption text and links at once (nothing once measured, or for a
  // post without marked-up caption).
  void calculateCaptionAttributedString();
  // Publishes a caption built elsewhere (nothing once measured).
  void setCaptionResult(CaptionResult result);
  // Measures the caption (at most four lines) and sets the row height again
  // (nothing once measured).
  void calculateCellHeight();
  // Fetches the post's 320-point photo, then its author's avatar.
  void loadResources() override;

  // ---- Playing -------------------------------------------------------------------------
  // The row as the player's object: answers the post's audio and hands the
  // card's slider and play button the player's state.
  std::shared_ptr<QVFeedPlaying> playingObject();

 private:
  void computeLayoutValues();
  double rowHeight() const;

  std::string referTag_;
  double referTagWidth_ = 0;
  double authorInfoHeight_ = 0;
  double nameLabelWidth_ = 0;
  double titleLabelHeight_ = 0;
  std::string captionLabelText_;
  fnd::Array linkInfos_;
  std::vector<CaptionLink> captionLinks_;
  double captionHeight_ = 0;
  bool captionBuilt_ = false;
  bool cacheButtonHidden_ = false;
  bool titleHidden_ = false;
  bool unreadSupport_ = false;
  bool pinned_ = false;
  std::shared_ptr<QVFeedPlaying> playing_;
};
