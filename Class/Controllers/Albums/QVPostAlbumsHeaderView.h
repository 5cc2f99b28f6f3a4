// QVPostAlbumsHeaderView: the square top of the album screen: the album's
// cover, blurred, as the backdrop (the plain "album_background_nomal" for a
// default cover, loaded nothing), the title (two lines at most), the summary
// ("此专辑暂无描述 " when empty, with a pen that edits on one's own album),
// "创建人：" with the author's avatar, the post and like counts, and along its
// foot the 60-point bar QVPostAlbumsHeaderBottomView: the screen's shuffle
// button, "随机播放", "(已缓存n首)" and the like button. The views only show
// what the screen gives them and report taps through the two delegates.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Platform/UI/View.h"

class QVAlbumItem;
class QVAvatarView;
namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class QVPostAlbumsHeaderDelegate {
 public:
  virtual ~QVPostAlbumsHeaderDelegate() = default;
  virtual void qvPostAlbumsHeaderAvatarPressed() {}
  virtual void qvPostALbumsHeaderEditButtonPressed() {}
};

class QVPostAlbumsHeaderBottomViewDelegate {
 public:
  virtual ~QVPostAlbumsHeaderBottomViewDelegate() = default;
  virtual void qvQVPostAlbumsHeaderBottomViewLikeButtonPressed() {}
};

class QVPostAlbumsHeaderBottomView : public ui::View {
 public:
  static constexpr double kHeight = 60;
  explicit QVPostAlbumsHeaderBottomView(const ui::Rect& frame);
  RUXI_CLASS(QVPostAlbumsHeaderBottomView, ui::View)

  void setDelegate(const std::shared_ptr<QVPostAlbumsHeaderBottomViewDelegate>& d) { delegate_ = d; }
  // Hides the count at 0, else "(已缓存n首)" right of "随机播放".
  void updateCachedCountLabelWithCount(int64_t count);
  void likeButtonPressed(const fnd::ObjectRef& sender);

  const std::shared_ptr<ui::Label>& playDescriptionLabel() const { return playDescriptionLabel_; }
  const std::shared_ptr<ui::Label>& cachedCountLable() const { return cachedCountLable_; }
  const std::shared_ptr<ui::Button>& likeButton() const { return likeButton_; }

 private:
  std::weak_ptr<QVPostAlbumsHeaderBottomViewDelegate> delegate_;
  std::shared_ptr<ui::Label> playDescriptionLabel_;
  std::shared_ptr<ui::Label> cachedCountLable_;
  std::shared_ptr<ui::Button> likeButton_;
};

class QVPostAlbumsHeaderView : public ui::View, public QVTImageViewDelegate {
 public:
  static constexpr const char* kNoSummary = "此专辑暂无描述 ";
  static constexpr const char* kDefaultBackdrop = "album_background_nomal";
  static constexpr double kCoverDelay = 1.0;

  explicit QVPostAlbumsHeaderView(const ui::Rect& frame);
  ~QVPostAlbumsHeaderView() override;
  RUXI_CLASS(QVPostAlbumsHeaderView, ui::View)

  // A cover the service gives albums without a picture of their own: none, or
  // one of the default pictures' large renditions (the setting
  // RUXI_DEFAULT_ALBUM_COVERS, addresses separated by commas).
  static bool isDefaultCover(const std::optional<std::string>& largeCoverUrl);

  void setDelegate(const std::shared_ptr<QVPostAlbumsHeaderDelegate>& d) { delegate_ = d; }
  void updateWithAlbumItem(const std::shared_ptr<QVAlbumItem>& album);
  void updateWithRuxiCountLikeCount(int64_t posts, int64_t likes);
  void updateLikeStateWithLiked(bool liked);
  void setLikeButtonTitleWithLikesCount(int64_t unused);
  // The delayed cover load.
  void loadBackGroundViewImage(const std::optional<std::string>& url);
  void updateBackGroundImage(QVTImageView& view);
  void avatarViewPressed(const fnd::ObjectRef& sender);
  void editButtonPressed(const fnd::ObjectRef& sender);

  // QVTImageViewDelegate: the loaded cover becomes the blurred backdrop.
  void imageDidLoadedInView(QVTImageView& view) override { updateBackGroundImage(view); }
  void imageDidReuseInView(QVTImageView& view) override { updateBackGroundImage(view); }

  const std::shared_ptr<QVAlbumItem>& albumItem() const { return albumItem_; }
  bool liked() const { return liked_; }
  const std::shared_ptr<QVTImageView>& backGroundImageView() const { return backGroundImageView_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Label>& descriptionLabel() const { return descriptionLabel_; }
  const std::shared_ptr<ui::Label>& creatorLabel() const { return creatorLabel_; }
  const std::shared_ptr<ui::Label>& ruxiLabel() const { return ruxiLabel_; }
  const std::shared_ptr<ui::Label>& favorLabel() const { return favorLabel_; }
  const std::shared_ptr<QVAvatarView>& avatarView() const { return avatarView_; }
  const std::shared_ptr<ui::ImageView>& editPenView() const { return editPenView_; }
  const std::shared_ptr<QVPostAlbumsHeaderBottomView>& headerBottomView() const { return headerBottomView_; }

 private:
  std::weak_ptr<QVPostAlbumsHeaderDelegate> delegate_;
  std::shared_ptr<QVAlbumItem> albumItem_;
  std::shared_ptr<QVTImageView> backGroundImageView_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Label> descriptionLabel_;
  std::shared_ptr<ui::Label> creatorLabel_;
  std::shared_ptr<ui::Label> ruxiLabel_;
  std::shared_ptr<ui::Label> favorLabel_;
  std::shared_ptr<QVAvatarView> avatarView_;
  std::shared_ptr<ui::ImageView> editPenView_;
  std::shared_ptr<QVPostAlbumsHeaderBottomView> headerBottomView_;
  bool liked_ = false;
  bool summaryTapWired_ = false;
  bool summaryEditable_ = false;
};
