// QVPrivateMessageCell: the row of one private message: a date row, the
// sender's avatar (right for the user's own messages, left for the partner's)
// and the bubble with the text (an attributed label when it has links), or the
// picture; a message still sending shows a spinner beside its bubble, a
// failed one its failure button. Taps on the avatar, the picture, the failure
// button and a link and a long press on the row go to the conversation screen
// through the list's cell actions.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVCellImageShowing.h"
#include "Class/RUXI-Common/Lists/QVDefaultCell.h"
#include "Platform/UI/AttributedLabel.h"

class QVAvatarView;
class QVAttributedLabel;
class QVTImageView;
class QVPrivateMessageCellItem;
namespace ui {
class ActivityIndicatorView;
class Button;
class GestureRecognizer;
class ImageView;
class Label;
}  // namespace ui

class QVPrivateMessageCell : public QVDefaultCell, public QVCellImageShowing, public ui::AttributedLabelDelegate {
 public:
  // The conversation screen's operations, reached by selector.
  static constexpr const char* kAvatarPressed = "qvPrivateMessageCellAvaterPressedWithInfo:";
  static constexpr const char* kLongPressed = "qvPrivateMessageCellLongPressedWithInfo:";
  static constexpr const char* kImagePressed = "qvPrivateMessageCellImagePressedWithInfo:";
  static constexpr const char* kOperationButtonPressed = "qvPrivateMessageCellOperationButtonPressedWithInfo:";
  static constexpr const char* kLinkPressed = "qvPrivateMessageCellLinkPressedWithInfo:";
  static constexpr double kAvatarSide = 45;

  QVPrivateMessageCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  ~QVPrivateMessageCell() override;
  RUXI_CLASS(QVPrivateMessageCell, QVDefaultCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void layoutSubviews() override;
  void showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) override;
  void attributedLabelDidSelectLinkWithURL(ui::AttributedLabel& label, const std::string& url) override;

  const std::shared_ptr<ui::Label>& dateLabel() const { return dateLabel_; }
  const std::shared_ptr<QVAvatarView>& avatarView() const { return avatarView_; }
  const std::shared_ptr<ui::View>& pmContentView() const { return pmContentView_; }
  const std::shared_ptr<QVTImageView>& photoImageView() const { return photoImageView_; }
  const std::shared_ptr<ui::ImageView>& bubbleImageView() const { return bubbleImageView_; }
  const std::shared_ptr<QVAttributedLabel>& messageLabel() const { return messageLabel_; }
  const std::shared_ptr<ui::Label>& messageNormalLabel() const { return messageNormalLabel_; }
  const std::shared_ptr<ui::ActivityIndicatorView>& spinner() const { return spinner_; }
  const std::shared_ptr<ui::Button>& operationButton() const { return operationButton_; }

 private:
  void report(const fnd::ObjectRef& control, const fnd::Value& userInfo, const char* selector);
  void placeViews();

  bool mine_ = false;
  std::shared_ptr<ui::Label> dateLabel_;
  std::shared_ptr<QVAvatarView> avatarView_;
  std::shared_ptr<ui::View> pmContentView_;
  std::shared_ptr<QVTImageView> photoImageView_;
  std::shared_ptr<ui::ImageView> bubbleImageView_;
  std::shared_ptr<QVAttributedLabel> messageLabel_;
  std::shared_ptr<ui::Label> messageNormalLabel_;
  std::shared_ptr<ui::ActivityIndicatorView> spinner_;
  std::shared_ptr<ui::Button> operationButton_;
  std::shared_ptr<ui::GestureRecognizer> avatarTap_;
  std::shared_ptr<ui::GestureRecognizer> photoTap_;
  std::shared_ptr<ui::GestureRecognizer> longPress_;
};
