// JXPublishIndexTopCell: the publish home's one row: the picture with its
// banner, the close button, the logo, the music search button, the three ways
// to a sound ("录音", "本地音乐", "推荐音乐", tags 100 to 102) and the drafts box
// button. Each button reports to the screen through the table's cell-action
// route, the tapped button under "FWTableControl".
//
// Threading: main thread only.
#pragma once

#include <vector>

#include "Class/RUXI-Common/Lists/JXBaseCell.h"

class HJImageView;

namespace ui {
class Button;
class ImageView;
class View;
}  // namespace ui

inline constexpr const char* kJXPublishIndexCloseButtonPressed = "jxPublishIndexCloseButtonPressed:";
inline constexpr const char* kJXPublishIndexSearchButtonPressed = "jxPublishIndexSearchButtonPressed:";
inline constexpr const char* kJXPublishIndexBottomButtonPressed = "jxPublishIndexBottomButtonPressed:";
inline constexpr const char* kJXPublishIndexDraftBoxButtonPressed = "jxPublishIndexDraftBoxButtonPressed:";

class JXPublishIndexTopCell : public JXBaseCell {
 public:
  static constexpr long kRecordTag = 100;
  static constexpr long kLocalTag = 101;
  static constexpr long kRecommendTag = 102;

  JXPublishIndexTopCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
  RUXI_CLASS(JXPublishIndexTopCell, JXBaseCell)

  void setValuesWithCellItem(const std::shared_ptr<QVHJBaseCellItem>& item) override;

  const std::shared_ptr<ui::ImageView>& topImageView() const { return topImageView_; }
  const std::shared_ptr<HJImageView>& bannerView() const { return bannerView_; }
  const std::shared_ptr<ui::Button>& closeButton() const { return closeButton_; }
  const std::shared_ptr<ui::ImageView>& logoView() const { return logoView_; }
  const std::shared_ptr<ui::Button>& searchButton() const { return searchButton_; }
  const std::shared_ptr<ui::View>& bottomContainer() const { return bottomContainer_; }
  const std::vector<std::shared_ptr<ui::Button>>& bottomButtons() const { return bottomButtons_; }
  const std::shared_ptr<ui::Button>& draftButton() const { return draftButton_; }

 private:
  void report(const fnd::ObjectRef& control, const char* selector);

  std::shared_ptr<ui::ImageView> topImageView_;
  std::shared_ptr<HJImageView> bannerView_;
  std::shared_ptr<ui::Button> closeButton_;
  std::shared_ptr<ui::ImageView> logoView_;
  std::shared_ptr<ui::Button> searchButton_;
  std::shared_ptr<ui::View> bottomContainer_;
  std::vector<std::shared_ptr<ui::Button>> bottomButtons_;
  std::shared_ptr<ui::Button> draftButton_;
};
