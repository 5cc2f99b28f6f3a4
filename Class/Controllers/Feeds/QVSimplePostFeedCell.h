// QVSimplePostFeedCell: the compact row of a post (a QVPostFeedCellItem in
// styles 1, 2, 4, 5 and 6): a thumbnail, the author's name (when the style
// shows it), a dark audio-length chip followed by the caption, the relative
// time, an offline-cache button, a playing indicator or an unheard mark, and a
// swipe-revealed button that removes the row ("删除") or marks the post heard
// or unheard ("标为已听", "标为未听"). Its three buttons go to the list through
// the table's cell-action route; a tap on the row is the list's selection.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/Controllers/Feeds/QVPostFeedCell.h"
#include "Class/RUXI-Common/Lists/QVDefaultLargeWithOperationCell.h"

class QVDarkButtonLabel;
class QVPostListCacheButton;
class QVWaveAnimationView;
namespace ui {
class Button;
class ImageView;
}  // namespace ui

class QVSimplePostFeedCell : public QVDefaultLargeWithOperationCell, public QVCellImageShowing, public QVCellOfflining {
 public:
  static constexpr const char* kCacheButtonPressed = "simplePostFeedCellCacheButtonPressedWithInfo:";
  static constexpr const char* kMarkButtonPressed = "simplePostFeedCellMarkButtonPressedWithInfo:";
  static constexpr const char* kDeleteButtonPressed = "simplePostFeedCellDeleteButtonPressedWithInfo:";

  QVSimplePostFeedCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  ~QVSimplePostFeedCell() override;
  RUXI_CLASS(QVSimplePostFeedCell, QVDefaultLargeWithOperationCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) override;
  // The post's offline state, shown by the cache button.
  void updateUIWithCachedPostDownloadState(unsigned long state) override;
  std::shared_ptr<QVPostItem> offlinePostItem() const override;
  void setEditing(bool editing, bool animated) override;

  const std::shared_ptr<QVDarkButtonLabel>& contentLabel() const { return contentLabel_; }
  const std::shared_ptr<QVPostListCacheButton>& cacheButton() const { return cacheButton_; }
  const std::shared_ptr<QVWaveAnimationView>& waveAnimationView() const { return waveAnimationView_; }
  const std::shared_ptr<ui::ImageView>& playStateImageView() const { return playStateImageView_; }
  const std::shared_ptr<ui::Button>& markButton() const { return markButton_; }
  unsigned long cachedPostDownloadState() const { return cachedPostDownloadState_; }
  bool waveAnimating() const { return waveAnimating_; }

  void cacheButtonPressed(const fnd::ObjectRef& sender);
  void markButtonPressed(const fnd::ObjectRef& sender);
  void deleteButtonPressed(const fnd::ObjectRef& sender);

 private:
  std::shared_ptr<QVDarkButtonLabel> contentLabel_;
  std::shared_ptr<QVPostListCacheButton> cacheButton_;
  std::shared_ptr<QVWaveAnimationView> waveAnimationView_;
  std::shared_ptr<ui::ImageView> playStateImageView_;
  std::shared_ptr<ui::Button> markButton_;
  unsigned long cachedPostDownloadState_ = 5;
  bool waveAnimating_ = false;
};
