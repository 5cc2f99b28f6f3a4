// QVCommentCell: a comment row, laid out from its QVCommentCellItem: the
// author's small avatar, the first line (author, colon, text) or, for a voice
// comment, the author and the play button with its duration, the reply line
// under it, and the comment's age at the right end (in the reply button for
// other people's comments, in a label for the user's own). All of it lies in
// the swipe container, which slides left to reveal "举报" and "删除". A
// spinner replaces the age while the comment is being sent. Taps go to the
// list with the selectors below.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVCellImageShowing.h"
#include "Class/RUXI-Common/Lists/QVRXSwipeCell.h"

class QVAudioCommentButton;
class QVAvatarView;
class QVVerticalTextButton;
namespace ui {
class ActivityIndicatorView;
class Button;
class Label;
}  // namespace ui

class QVCommentCell : public QVRXSwipeCell, public QVCellImageShowing {
 public:
  static constexpr const char* kAudioPlayButtonPressed = "commentCellAudioPlayButtonPressed:";
  static constexpr const char* kReplyButtonPressed = "commentCellReplyButtonPressed:";
  static constexpr const char* kComplaintButtonPressed = "commentCellComplaintButtonPressed:";
  static constexpr const char* kDeleteButtonPressed = "commentCellDeleteButtonPressed:";
  static constexpr const char* kAvatarPressed = "commentCellAvatarPressed:";
  // The mark of a voice comment whose send failed: sends it again.
  static constexpr const char* kResendButtonPressed = "commentCellResendButtonPressed:";

  QVCommentCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  ~QVCommentCell() override;
  RUXI_CLASS(QVCommentCell, QVRXSwipeCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) override;

  const std::shared_ptr<QVAvatarView>& avatarView() const { return avatarView_; }
  const std::shared_ptr<ui::Label>& commentLabel() const { return commentLabel_; }
  const std::shared_ptr<ui::Label>& atPersonsLabel() const { return atPersonsLabel_; }
  const std::shared_ptr<QVVerticalTextButton>& replyButton() const { return replyButton_; }
  const std::shared_ptr<ui::Label>& replyLabel() const { return replyLabel_; }
  const std::shared_ptr<ui::Button>& complaintButton() const { return complaintButton_; }
  const std::shared_ptr<ui::Button>& deleteButton() const { return deleteButton_; }
  const std::shared_ptr<QVAudioCommentButton>& audioCommentButton() const { return audioCommentButton_; }
  const std::shared_ptr<ui::Button>& avatarAreaFakeButton() const { return avatarAreaFakeButton_; }
  const std::shared_ptr<ui::Button>& resendButton() const { return resendButton_; }
  const std::shared_ptr<ui::ActivityIndicatorView>& spinner() const { return spinner_; }

 private:
  void report(const fnd::ObjectRef& control, const char* selector);
  std::shared_ptr<QVAvatarView> avatarView_;
  std::shared_ptr<ui::Label> commentLabel_;
  std::shared_ptr<ui::Label> atPersonsLabel_;
  std::shared_ptr<QVVerticalTextButton> replyButton_;
  std::shared_ptr<ui::Label> replyLabel_;
  std::shared_ptr<ui::Button> complaintButton_;
  std::shared_ptr<ui::Button> deleteButton_;
  std::shared_ptr<QVAudioCommentButton> audioCommentButton_;
  std::shared_ptr<ui::Button> avatarAreaFakeButton_;
  std::shared_ptr<ui::Button> resendButton_;
  std::shared_ptr<ui::ActivityIndicatorView> spinner_;
};
