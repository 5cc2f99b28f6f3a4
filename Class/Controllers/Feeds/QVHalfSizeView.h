// QVHalfSizeView: the half-width tile of the two-column grids: a square photo
// with its overlays (the play button, the author's avatar or the play-count
// line, the channel's tag image, the editor badge, the album cover) and the
// description and channel lines under it. Subclasses fill it from their
// entries (setValuesWithCellItem..., setImageValuesWithItemType); the base
// fills nothing.
//
// Taps on the channel line and the description go to the delegate, when it
// answers them.
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Value.h"
#include "Platform/UI/View.h"

class FWTableCellItem;
class QVAudioPlayButton;
class QVAvatarView;
class QVCharactersView;
class QVDarkButtonLabel;
class QVHalfSizeView;
class QVTImageView;
namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class QVHalfSizeViewDelegate {
 public:
  virtual ~QVHalfSizeViewDelegate() = default;
  virtual bool respondsToDidSelectTag() const { return true; }
  virtual void qvHalfSizeViewDidSelectTag(QVHalfSizeView& view, const std::optional<std::string>& tag) {}
  virtual bool respondsToDescriptionLabelTaped() const { return false; }
  virtual void qvHalfSizeViewDescriptionLabelTapedInView(QVHalfSizeView& view) {}
};

class QVHalfSizeView : public ui::View {
 public:
  static constexpr const char* kCaptionTheme = "|Root|Feeds|HalfCaptionLabel";
  static constexpr const char* kEditorBadgeTitle = "小编语";

  explicit QVHalfSizeView(const ui::Rect& frame) : QVHalfSizeView(frame, frame.size.width) {}
  QVHalfSizeView(const ui::Rect& frame, double photoWidth);
  RUXI_CLASS(QVHalfSizeView, ui::View)

  const std::shared_ptr<QVTImageView>& photoImageView() const { return photoImageView_; }
  const std::shared_ptr<ui::ImageView>& albumCover() const { return albumCover_; }
  const std::shared_ptr<QVAudioPlayButton>& playButton() const { return playButton_; }
  const std::shared_ptr<QVAvatarView>& avatarView() const { return avatarView_; }
  // Made on first use; never added to the tile.
  std::shared_ptr<QVDarkButtonLabel> captionLabel();
  const std::shared_ptr<QVCharactersView>& charactersView() const { return charactersView_; }
  const std::shared_ptr<ui::Button>& editorRecommendButton() const { return editorRecommendButton_; }
  const std::shared_ptr<ui::Label>& descriptionLabel() const { return descriptionLabel_; }
  const std::shared_ptr<ui::Label>& referTagLabel() const { return referTagLabel_; }
  const std::shared_ptr<ui::ImageView>& shadowImageView() const { return shadowImageView_; }
  const std::shared_ptr<ui::ImageView>& tagImageView() const { return tagImageView_; }
  double photoWidth() const { return photoWidth_; }
  const std::optional<std::string>& referTag() const { return referTag_; }
  void setReferTag(std::optional<std::string> tag) { referTag_ = std::move(tag); }
  std::shared_ptr<QVHalfSizeViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<QVHalfSizeViewDelegate>& d) { delegate_ = d; }

  void setValuesWithCellItemItemWithAvatarHidden(const std::shared_ptr<FWTableCellItem>& cellItem,
                                                 const fnd::Value& item, bool avatarHidden) {
    setValuesWithCellItemItemWithAvatarHiddenReferTagHiden(cellItem, item, avatarHidden, false);
  }
  virtual void setValuesWithCellItemItemWithAvatarHiddenReferTagHiden(const std::shared_ptr<FWTableCellItem>&,
                                                                      const fnd::Value&, bool, bool) {}
  virtual void setImageValuesWithItemType(const fnd::Value&, int) {}

  void referTagLabelDidTap();
  void descriptionLabelDidTap();
  // Connects the description's and the channel line's taps (once; the tile
  // must be owned by then).
  void wireTaps();

 private:
  double photoWidth_;
  bool tapsWired_ = false;
  std::optional<std::string> referTag_;
  std::weak_ptr<QVHalfSizeViewDelegate> delegate_;
  std::shared_ptr<QVTImageView> photoImageView_;
  std::shared_ptr<ui::ImageView> albumCover_;
  std::shared_ptr<QVAudioPlayButton> playButton_;
  std::shared_ptr<QVAvatarView> avatarView_;
  std::shared_ptr<QVDarkButtonLabel> captionLabel_;
  std::shared_ptr<QVCharactersView> charactersView_;
  std::shared_ptr<ui::Button> editorRecommendButton_;
  std::shared_ptr<ui::Label> descriptionLabel_;
  std::shared_ptr<ui::Label> referTagLabel_;
  std::shared_ptr<ui::ImageView> shadowImageView_;
  std::shared_ptr<ui::ImageView> tagImageView_;
};
