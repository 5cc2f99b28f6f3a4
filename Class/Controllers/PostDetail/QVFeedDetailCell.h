// QVFeedDetailCell: the post screen's first row, laid out from its
// QVFeedDetailCellItem: the author row (avatar, name, verified marker, age and
// play count, follow button hidden on the user's own post), the channel row,
// the post block (title of at most two lines, caption with "user:<id>" links,
// up to four channel buttons), the likes bar with the like button and the
// likers row (or a placeholder when nobody liked the post) and the comments
// bar. Taps go to the list with the selectors below.
//
// Main thread only.
#pragma once

#include <array>
#include <memory>

#include "Class/Controllers/PostDetail/QVPostAvatarsView.h"
#include "Class/RUXI-Common/Lists/QVCellImageShowing.h"
#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

class QVAttributedLabel;
class QVAvatarView;
class QVFeedDetailTagButton;
class QVRXProfileRelationButton;
class RXCharactersView;
namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class QVFeedDetailCell : public QVDefaultCell, public QVCellImageShowing {
 public:
  // The selectors of the list's answers (QVFeedDetailCellActions).
  static constexpr const char* kAvatarPressed = "qvPostFeedDetailCellAvatarPressedWithInfo:";
  static constexpr const char* kTagButtonPressed = "qvPostFeedDetailCellTagButtonPressedWithInfo:";
  static constexpr const char* kFollowButtonPressed = "qvPostFeedDetailCellFollowButtonPressedWithInfo:";
  static constexpr const char* kLikeButtonPressed = "qvPostFeedDetailCellLikeButtonPressedWithInfo:";
  static constexpr const char* kLinkPressed = "qvPostFeedDetailCellLinkDidPressedWithInfo:";
  static constexpr const char* kLikerPressed = "qvPostFeedDetailCellPostAvatarsViewAvatarPressedWithInfo:";
  static constexpr const char* kLikersMorePressed = "qvPostFeedDetailCellPostAvatarsViewMoreButtonPressedWithInfo:";
  static constexpr size_t kTagButtonCount = 4;

  QVFeedDetailCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  ~QVFeedDetailCell() override;
  RUXI_CLASS(QVFeedDetailCell, QVDefaultCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) override;

  // The likers row's slots at a width: (W - 87 - 43) / 38.
  static long likerSlotsForWidth(double width);

  void avatarViewPressed(const fnd::ObjectRef& sender);
  void refertagLabelTap(const fnd::ObjectRef& sender);
  void tagButtonPressed(const fnd::ObjectRef& sender);
  void followButtonPressed(const fnd::ObjectRef& sender);
  void likeButtonPressed(const fnd::ObjectRef& sender);

  const std::shared_ptr<ui::View>& userInfoContentView() const { return userInfoContentView_; }
  const std::shared_ptr<QVAvatarView>& avatarView() const { return avatarView_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::ImageView>& verifiedImageView() const { return verifiedImageView_; }
  const std::shared_ptr<RXCharactersView>& charactersView() const { return charactersView_; }
  const std::shared_ptr<QVRXProfileRelationButton>& profileRelationButton() const { return profileRelationButton_; }
  const std::shared_ptr<ui::View>& tagInfoContentView() const { return tagInfoContentView_; }
  const std::shared_ptr<ui::Label>& tagStaticLabel() const { return tagStaticLabel_; }
  const std::shared_ptr<ui::Label>& tagTitleLabel() const { return tagTitleLabel_; }
  const std::shared_ptr<ui::Label>& followCountLabel() const { return followCountLabel_; }
  const std::shared_ptr<ui::View>& postInfoContentView() const { return postInfoContentView_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<QVAttributedLabel>& captionLabel() const { return captionLabel_; }
  const std::array<std::shared_ptr<QVFeedDetailTagButton>, kTagButtonCount>& tagButtons() const { return tagButtons_; }
  const std::shared_ptr<ui::Label>& likeLabel() const { return likeLabel_; }
  const std::shared_ptr<ui::Button>& likeButton() const { return likeButton_; }
  const std::shared_ptr<QVPostAvatarsView>& postAvatarsView() const { return postAvatarsView_; }
  const std::shared_ptr<ui::Label>& placeHolderLabel() const { return placeHolderLabel_; }
  const std::shared_ptr<ui::Label>& commentLabel() const { return commentLabel_; }

 private:
  class Listener;
  std::shared_ptr<ui::View> userInfoContentView_;
  std::shared_ptr<QVAvatarView> avatarView_;
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<ui::ImageView> verifiedImageView_;
  std::shared_ptr<RXCharactersView> charactersView_;
  std::shared_ptr<QVRXProfileRelationButton> profileRelationButton_;
  std::shared_ptr<ui::View> tagInfoContentView_;
  std::shared_ptr<ui::Label> tagStaticLabel_;
  std::shared_ptr<ui::Label> tagTitleLabel_;
  std::shared_ptr<ui::Label> followCountLabel_;
  std::shared_ptr<ui::View> postInfoContentView_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<QVAttributedLabel> captionLabel_;
  std::array<std::shared_ptr<QVFeedDetailTagButton>, kTagButtonCount> tagButtons_;
  std::shared_ptr<ui::Label> likeLabel_;
  std::shared_ptr<ui::Button> likeButton_;
  std::shared_ptr<QVPostAvatarsView> postAvatarsView_;
  std::shared_ptr<ui::Label> placeHolderLabel_;
  std::shared_ptr<ui::Label> commentLabel_;
  std::shared_ptr<Listener> listener_;
  double nameWidth_ = 0;
};
