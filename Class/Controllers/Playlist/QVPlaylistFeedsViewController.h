// QVPlaylistFeedsViewController: the "播放列表" screen: the player's playlist
// over a blurred picture of the playing post, the playing row marked with the
// wave. A tap on a row hands its post to the delegate (the full-screen player
// swaps to it) and goes back. Opened from the full-screen player (with its
// background picture as effectImage), by the push target and by the
// "playlist" link (neither gives a delegate or a picture).
//
// The rows are the playlist as it was when the screen loaded; later changes to
// the playlist show only in the playing mark (reloads on the next post, a stop
// and becoming active).
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>

#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Lists/QVListTableViewController.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/Image.h"

class QVPostItem;
class QVPlayListNaviView;
namespace ui {
class ImageView;
}

class QVPlaylistFeedsViewControllerDelegate {
 public:
  virtual ~QVPlaylistFeedsViewControllerDelegate() = default;
  virtual void qvPlaylistFeedsViewControllerSwapToPost(const std::shared_ptr<QVPostItem>& post) {}
};

class QVPlaylistFeedsViewController : public QVListTableViewController, public QVTImageViewDelegate {
 public:
  static constexpr double kNaviHeight = 64;

  QVPlaylistFeedsViewController();
  RUXI_CLASS(QVPlaylistFeedsViewController, QVListTableViewController)

  const ui::ImageRef& effectImage() const { return effectImage_; }
  void setEffectImage(ui::ImageRef image) { effectImage_ = std::move(image); }
  std::shared_ptr<QVPlaylistFeedsViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<QVPlaylistFeedsViewControllerDelegate>& d) { delegate_ = d; }
  const std::optional<ui::IndexPath>& currentPlayIndexPath() const { return currentPlayIndexPath_; }
  const std::shared_ptr<QVTImageView>& tempImageView() const { return tempImageView_; }
  const std::shared_ptr<ui::ImageView>& backGroundImageView() const { return backGroundImageView_; }
  const std::shared_ptr<QVPlayListNaviView>& naviView();

  // The rows from the playlist; the playing post's row is remembered and its
  // picture fetched for the background.
  void initDataSource();
  void scrollToCurrentPlayIndexPath();
  // The next post (or a stop): its picture from the cache, then the marks.
  void playListNextObjectWillPlay(const fnd::Notification& n);
  // The blurred image behind the list and its top strip under the bar.
  void updateBackGroundImage(const ui::ImageRef& image);

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void addGlobalNotification() override;
  void removeGlobalNotification() override;
  void applicationDidBecomeActive(const fnd::Notification& n) override;
  void backButtonPressed(const fnd::ObjectRef& sender) override;
  void tableViewDidSelectRowAtIndexPathWithCellItem(FWTableView& table, const ui::IndexPath& path,
                                                    const std::shared_ptr<FWTableCellItem>& item) override;
  void imageDidLoadedInView(QVTImageView& view) override;
  void imageDidReuseInView(QVTImageView& view) override;

 private:
  ui::ImageRef effectImage_;
  std::weak_ptr<QVPlaylistFeedsViewControllerDelegate> delegate_;
  std::optional<ui::IndexPath> currentPlayIndexPath_;
  std::shared_ptr<QVTImageView> tempImageView_;
  std::shared_ptr<ui::ImageView> backGroundImageView_;
  std::shared_ptr<QVPlayListNaviView> naviView_;
  fnd::NotificationCenter::Token nextObserver_;
  fnd::NotificationCenter::Token stopObserver_;
};
