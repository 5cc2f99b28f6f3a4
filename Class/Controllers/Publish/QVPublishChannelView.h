// QVPublishChannelView: the channel row of the send screen. The chosen
// channel titles show as tag buttons flowing over the lines of the row (at
// most maxTagCount of them); past the fold line the rest hides behind "...".
// Without titles the row shows "添加频道". A tap anywhere on the row tells the
// delegate; the buttons only display. The row sets its own height: 50 without
// titles, the lines' height plus 5 with them.
//
// Threading: main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/View.h"

class QVPublishChannelView;
class QVTagButton;

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class QVPublishChannelViewControlActions {
 public:
  virtual ~QVPublishChannelViewControlActions() = default;
  virtual void publishChannelViewPressed(QVPublishChannelView& view) = 0;
};

class QVPublishChannelView : public ui::View {
 public:
  RUXI_CLASS(QVPublishChannelView, ui::View)
  static constexpr double kButtonLineHeight = 31;
  static constexpr double kFirstLineTop = 10;
  static constexpr double kEmptyHeight = 50;

  QVPublishChannelView(const ui::Rect& frame, uint64_t maxTagCount);
  QVPublishChannelView(const ui::Rect& frame, const std::vector<std::string>& tagTitles, uint64_t maxTagCount);

  // The titles beyond maxTagCount are dropped.
  void setTagTitles(const std::vector<std::string>& titles);
  const std::vector<std::string>& tagTitles() const { return tagTitles_; }
  static double buttonLineHeight() { return kButtonLineHeight; }
  void viewTapped();

  std::shared_ptr<QVPublishChannelViewControlActions> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<QVPublishChannelViewControlActions>& d) { delegate_ = d; }
  uint64_t maxTagCount() const { return maxTagCount_; }
  long foldLineNumber() const { return foldLineNumber_; }
  void setFoldLineNumber(long n) { foldLineNumber_ = n; }
  bool displayAllTags() const { return displayAllTags_; }
  void setDisplayAllTags(bool v) { displayAllTags_ = v; }
  const std::string& moreString() const { return moreString_; }
  double contentHeight() const { return contentHeight_; }
  const std::vector<ui::Rect>& tagButtonRects() const { return tagButtonRects_; }
  const ui::Rect& moreButtonRect() const { return moreButtonRect_; }
  const std::vector<std::shared_ptr<QVTagButton>>& tagButtons() const { return tagButtons_; }
  const std::shared_ptr<QVTagButton>& moreButton() const { return moreButton_; }
  const std::shared_ptr<ui::ImageView>& addChannelImageView() const { return addChannelImageView_; }
  const std::shared_ptr<ui::Label>& addChannelLabel() const { return addChannelLabel_; }
  const std::shared_ptr<ui::ImageView>& rightArrow() const { return rightArrow_; }
  const std::shared_ptr<ui::ImageView>& separator() const { return separator_; }

 private:
  void initViews();
  void calculateButtonRectsWithTagTitles(const std::vector<std::string>& titles);
  void layoutViews();

  std::weak_ptr<QVPublishChannelViewControlActions> delegate_;
  uint64_t maxTagCount_ = 0;
  std::vector<std::string> tagTitles_;
  long foldLineNumber_ = 3;
  bool displayAllTags_ = false;
  std::string moreString_ = "...";
  double contentHeight_ = 0;
  std::vector<ui::Rect> tagButtonRects_;
  ui::Rect moreButtonRect_;
  std::vector<std::shared_ptr<QVTagButton>> tagButtons_;
  std::shared_ptr<QVTagButton> moreButton_;
  std::shared_ptr<ui::ImageView> addChannelImageView_;
  std::shared_ptr<ui::Label> addChannelLabel_;
  std::shared_ptr<ui::ImageView> rightArrow_;
  std::shared_ptr<ui::ImageView> separator_;
};
