// QVPostFeedCell: the card of one post in a feed list (a QVPostFeedCellItem in
// style 0). Top to bottom: a thin line, the author line (avatar, name, time,
// the post's refer tag), the square photo with the heart and like count, the
// play-count badge, the pinned mark, a central play button and a progress
// line, the operation bar, a second line, the title and up to four lines of
// caption with mention links.
//
// The card measures no text: every size that depends on the post comes from
// its item. Filling it shows images only from the download cache; downloads
// start when the list asks a visible card (showAvatarOnTableIndexPath). Every
// tap goes to the list through the table's cell-action route with the
// "FWTable..." info keys; the list decides what it does.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Class/Controllers/Feeds/QVFeedCell.h"
#include "Class/Controllers/PostDetail/QVPostOperationView.h"
#include "Class/RUXI-Common/Lists/QVCellImageShowing.h"
#include "Platform/UI/AttributedLabel.h"

class QVAttributedLabel;
class QVAudioPlayButton;
class QVAvatarView;
class QVCharactersView;
class QVPostFeedCellItem;
class QVPostFeedItem;
class QVPostItem;
class QVSlider;
class QVTImageView;
namespace ui {
class Button;
class ImageView;
class Label;
class TapGestureRecognizer;
}  // namespace ui

// A row that shows a post's offline state.
class QVCellOfflining {
 public:
  virtual ~QVCellOfflining() = default;
  virtual void updateUIWithCachedPostDownloadState(unsigned long state) = 0;
  virtual std::shared_ptr<QVPostItem> offlinePostItem() const = 0;
};

class QVPostFeedCell : public QVFeedCell,
                       public QVCellImageShowing,
                       public QVCellOfflining,
                       public QVPostOperationViewDelegate,
                       public ui::AttributedLabelDelegate {
 public:
  // The selectors the card sends (the list answers them).
  static constexpr const char* kPlayButtonPressed = "postFeedCellPlayButtonPressedWithInfo:";
  static constexpr const char* kCannotPlayAudio = "postFeedCellCannotPlayAudioWithInfo:";
  static constexpr const char* kAvatarButtonPressed = "postFeedCellAvatarButtonPressedWithInfo:";
  static constexpr const char* kDoubleTap = "postFeedCellDoubleTapWithInfo:";
  static constexpr const char* kAtUserLinkPressed = "postFeedCellAtUserLinkPressedWithInfo:";
  static constexpr const char* kReferTagPressed = "postFeedCellReferTagPressedWithInfo:";
  static constexpr const char* kLikeButtonPressed = "postFeedCellLikeButtonPressedWithInfo:";
  static constexpr const char* kAlbumButtonPressed = "postFeedCellAlbumButtonPressedWithInfo:";
  static constexpr const char* kCommentInfoPressed = "postFeedCellCommentInfoPressedWithInfo:";
  static constexpr const char* kShareButtonPressed = "postFeedCellShareButtonPressedWithInfo:";
  static constexpr const char* kMoreButtonPressed = "postFeedCellMoreButtonPressedWithInfo:";

  // The heart's title: the count below 100, else "99+".
  static std::string likeButtonTitle(int64_t likesCount);
  // Whether a fake post's photo may be read from this path: only a file inside
  // the publishing jobs' folder.
  static bool fakePhotoPathAllowed(const std::string& path);
  // Whether the player can play the row's post now (the player's answer): its audio cached,
  // the feed level already playing, or the service reachable.
  static bool canPlayNow(QVPostFeedCellItem& item);

  QVPostFeedCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  ~QVPostFeedCell() override;
  RUXI_CLASS(QVPostFeedCell, QVFeedCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) override;
  void updateUIWithCachedPostDownloadState(unsigned long) override {}
  std::shared_ptr<QVPostItem> offlinePostItem() const override;
  std::shared_ptr<QVPostFeedItem> postFeedItem() const;

  // The play button's face for a player state: 0 stopped and 3 paused the play
  // face, 1 buffering the waiting face with the spinner, 2 the pause face.
  void audioPlayButtonUpdateWithPlayerState(unsigned long state);
  unsigned long audioPlayButtonState() const { return playButtonState_; }

  // ---- Views ---------------------------------------------------------------------------
  const std::shared_ptr<ui::View>& authorInfoContainer() const { return authorInfoContainer_; }
  const std::shared_ptr<QVAvatarView>& avatarView() const { return avatarView_; }
  const std::shared_ptr<ui::Label>& authorNameLabel() const { return authorNameLabel_; }
  const std::shared_ptr<ui::Label>& dateLabel() const { return dateLabel_; }
  const std::shared_ptr<ui::Label>& referTagLabel() const { return referTagLabel_; }
  const std::shared_ptr<QVTImageView>& photoImageView() const { return photoImageView_; }
  const std::shared_ptr<ui::Button>& likeButton() const { return likeButton_; }
  const std::shared_ptr<QVCharactersView>& charactersView() const { return charactersView_; }
  const std::shared_ptr<ui::ImageView>& topIconImageView() const { return topIconImageView_; }
  const std::shared_ptr<QVAudioPlayButton>& audioPlayButton() const { return audioPlayButton_; }
  const std::shared_ptr<QVSlider>& slider() const { return slider_; }
  const std::shared_ptr<QVPostOperationView>& operationView() const { return operationView_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<QVAttributedLabel>& captionLabel() const { return captionLabel_; }
  const std::shared_ptr<ui::TapGestureRecognizer>& doubleTapRecognizer() const { return doubleTap_; }

  // ---- Taps ------------------------------------------------------------------------------
  void avatarViewPressed(const fnd::ObjectRef& sender);
  void doubleTapGesture(const fnd::ObjectRef& sender);
  void playButtonPressed(const fnd::ObjectRef& sender);
  void referTagPressed(const fnd::ObjectRef& sender);
  void likeButtonPressed(const fnd::ObjectRef& sender);
  void qvPostOperationLikeButtonSelect(const std::shared_ptr<ui::Button>& button) override;
  void qvPostOperationAlbumButtonSelect(const std::shared_ptr<ui::Button>& button) override;
  void qvPostOperationCommentButtonSelect(const std::shared_ptr<ui::Button>& button) override;
  void qvPostOperationShareButtonSelect(const std::shared_ptr<ui::Button>& button) override;
  void qvPostOperationMoreButtonSelect(const std::shared_ptr<ui::Button>& button) override;
  void attributedLabelDidSelectLinkWithURL(ui::AttributedLabel& label, const std::string& url) override;

 private:
  void build(const QVPostFeedCellItem& item);
  void report(const fnd::ObjectRef& control, const fnd::Value& userInfo, const char* selector);

  std::shared_ptr<ui::ImageView> topSeparator_;
  std::shared_ptr<ui::View> authorInfoContainer_;
  std::shared_ptr<QVAvatarView> avatarView_;
  std::shared_ptr<ui::Label> authorNameLabel_;
  std::shared_ptr<ui::Label> dateLabel_;
  std::shared_ptr<ui::Label> referTagLabel_;
  std::shared_ptr<QVTImageView> photoImageView_;
  std::shared_ptr<ui::Button> likeButton_;
  std::shared_ptr<ui::ImageView> shadowImageView_;
  std::shared_ptr<QVCharactersView> charactersView_;
  std::shared_ptr<ui::ImageView> topIconImageView_;
  std::shared_ptr<QVAudioPlayButton> audioPlayButton_;
  std::shared_ptr<QVSlider> slider_;
  std::shared_ptr<QVPostOperationView> operationView_;
  std::shared_ptr<ui::ImageView> lowerSeparator_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<QVAttributedLabel> captionLabel_;
  std::shared_ptr<ui::TapGestureRecognizer> doubleTap_;
  std::shared_ptr<ui::TapGestureRecognizer> avatarTap_;
  std::shared_ptr<ui::TapGestureRecognizer> referTagTap_;
  unsigned long playButtonState_ = 0;
};
