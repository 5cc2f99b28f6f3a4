// QVFeedDetailCellItem: the post screen's first row (its raw object the post):
// the author row, the optional channel row, the post block (title, caption
// with mention links, channel buttons in rows), the likes bar, the likers row
// and the comments bar. Setting the post computes the row's height from the
// raw caption; the caption pass (calculateCellHeight) turns the mark-up into
// names and links, and the next setting of the post measures the shown text.
//
// Every computation works on values copied from the post
// (layoutWithInput, captionResultWithInput may run on any thread); the item
// takes their results as complete values on the main thread (setLayout,
// setCaptionResult), so a list reading the item never sees half of them.
//
// Main thread only, except the static computations.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"
#include "Platform/UI/Geometry.h"

class QVPostItem;

class QVFeedDetailCellItem : public QVDefaultCellItem {
 public:
  static constexpr double kAuthorRowHeight = 65;
  static constexpr double kChannelRowHeight = 30;
  static constexpr double kDefaultHeight = 185;
  static constexpr const char* kCaptionType = "|Root|Feeds|PostFeedCaptionLabel";

  // One resolved mention: the person and "{location, length}" over "@" and the
  // name in the shown caption, in UTF-16 units.
  struct LinkInfo {
    std::string userId;
    std::string range;
    bool operator==(const LinkInfo&) const = default;
  };

  // What the heights are computed from.
  struct LayoutInput {
    double width = 0;  // the screen width W
    std::string title;
    std::string captionEx;
    std::vector<std::string> channelNames;
    bool showTagInfo = false;
    std::string myReferTag;
    // The caption already shown and its height (0: not measured yet).
    std::string captionLabelText;
    double captionHeight = 0;
  };
  struct Layout {
    double titleHeight = 0;
    std::string captionLabelText;
    double captionHeight = 0;
    bool hasChannels = false;
    double tagHeight = 0;
    std::vector<ui::Rect> tagButtonRects;
    double postInfoHeight = 0;
    double cellHeight = 0;
  };
  // The caption pass's input: the mark-up and the mentioned people's names.
  struct CaptionInput {
    double width = 0;
    std::string captionEx;
    std::vector<std::pair<std::string, std::string>> names;  // id, name; later ones win
  };
  struct CaptionResult {
    std::string captionLabelText;
    std::vector<LinkInfo> linkInfos;
    std::optional<double> captionHeight;  // nil when the shown text is empty
    bool hasEmoji = false;
  };

  QVFeedDetailCellItem();
  RUXI_CLASS(QVFeedDetailCellItem, QVDefaultCellItem)

  static Layout layoutWithInput(const LayoutInput& input);
  static CaptionResult captionResultWithInput(const CaptionInput& input);
  LayoutInput layoutInput() const;
  CaptionInput captionInput() const;
  void setLayout(const Layout& layout);
  void setCaptionResult(CaptionResult result);

  // Computes the heights (a post) or only keeps the object.
  void setRawObject(const fnd::Value& object) override;
  // The caption pass, here and now; the row height follows at the next
  // setting of the post (reloadRawObject).
  void calculateCellHeight();

  std::shared_ptr<QVPostItem> postItem() const;
  // The channel the screen was opened from; unset, the post's first channel.
  std::optional<std::string> referTag() const;
  void setReferTag(std::optional<std::string> tag) { referTag_ = std::move(tag); }
  bool showTagInfo() const { return showTagInfo_; }
  void setShowTagInfo(bool s) { showTagInfo_ = s; }
  double postInfoHeight() const { return postInfoHeight_; }
  double titleHeight() const { return titleHeight_; }
  const std::string& captionLabelText() const { return captionLabelText_; }
  double captionHeight() const { return captionHeight_; }
  const std::vector<LinkInfo>& linkInfos() const { return linkInfos_; }
  double tagHeight() const { return tagHeight_; }
  const std::vector<ui::Rect>& tagButtonRects() const { return tagButtonRects_; }
  bool hasEmoji() const { return hasEmoji_; }
  bool hasCalculate() const { return hasCalculate_; }
  void setHasCalculate(bool c) { hasCalculate_ = c; }

 private:
  std::optional<std::string> referTag_;
  bool showTagInfo_ = false;
  double postInfoHeight_ = 0;
  double titleHeight_ = 0;
  std::string captionLabelText_;
  double captionHeight_ = 0;
  std::vector<LinkInfo> linkInfos_;
  double tagHeight_ = 0;
  std::vector<ui::Rect> tagButtonRects_;
  bool hasEmoji_ = false;
  bool hasCalculate_ = false;
};
