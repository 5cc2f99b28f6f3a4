// QVTagHeaderCell: what both channel header rows (the two-page screen's
// QVSpecialTagTopCell and the channel page's QVNewTagHeaderCell) share: the
// cover picture (tappable), the description label whose links and the
// editors' avatars whose taps the row reports to its list under its own
// selector names, the follow state the channel screens' settings tap reads,
// and the pictures loaded once the row is shown (the cover at its width, the
// editors' avatars). Each row lays out and fills the rest itself.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/Controllers/Channels/QVTagHeaderFollowState.h"
#include "Class/RUXI-Common/Lists/QVCellImageShowing.h"
#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

class QVAttributedLabel;
class QVPostAvatarsView;
class QVTImageView;
namespace ui {
struct Rect;
}  // namespace ui

class QVTagHeaderCell : public QVDefaultCell, public QVCellImageShowing, public QVTagHeaderFollowState {
 public:
  // The selectors the row reports a tap on its cover, a description link and an editor as.
  struct TapSelectors {
    const char* topTagImageView;
    const char* atUserLink;
    const char* personItemView;
  };

  ~QVTagHeaderCell() override;
  RUXI_CLASS(QVTagHeaderCell, QVDefaultCell)

  // 0 not subscribed, 1 subscribed.
  unsigned long type() const override { return type_; }
  void setType(unsigned long t) override { type_ = t; }
  const std::shared_ptr<QVTImageView>& coverImageView() const { return coverImageView_; }
  const std::shared_ptr<QVAttributedLabel>& descriptionLabel() const { return descriptionLabel_; }
  const std::shared_ptr<QVPostAvatarsView>& avatarsView() const { return avatarsView_; }

  // No accessory; the cover's tap is connected at the first fill, once the cell is owned.
  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) override;

 protected:
  QVTagHeaderCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item,
                  TapSelectors taps);
  // The cover as large as `frame` (aspect fill, clipped, tappable), the content view's next subview.
  void makeCoverImageView(const ui::Rect& frame);
  // The label's links and the view's editors report to this row.
  void setDescriptionLabel(std::shared_ptr<QVAttributedLabel> label);
  void setAvatarsView(std::shared_ptr<QVPostAvatarsView> view);
  // Without a sized cover, showing the row loads the channel's cover address instead.
  void setCoverFallsBackToImageUrl(bool fallback) { coverFallsBackToImageUrl_ = fallback; }

  unsigned long type_ = 0;

 private:
  class Listener;
  TapSelectors taps_;
  std::shared_ptr<Listener> listener_;
  std::shared_ptr<QVTImageView> coverImageView_;
  std::shared_ptr<QVAttributedLabel> descriptionLabel_;
  std::shared_ptr<QVPostAvatarsView> avatarsView_;
  bool coverFallsBackToImageUrl_ = false;
  bool coverWired_ = false;
};
