// QVMessageCell: a notification message row: the sender's avatar with the
// unread dot, the first line, the editor icon (channel recommendations), the
// second line, a voice comment's play button, the thumbnail of the post,
// album or gift concerned and, revealed by a swipe, "删除". The avatar, the
// thumbnail, the play and the delete buttons report to the list.
// QVMessagePlainTextCell, for plain texts from the service, has neither voice
// button nor thumbnail.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVCellImageShowing.h"
#include "Class/Controllers/Messages/QVInboxRowCell.h"

class QVAudioCommentButton;
class QVAvatarView;
class QVTImageView;
namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class QVMessageCell : public QVInboxRowCell, public QVCellImageShowing {
 public:
  static constexpr const char* kPlayButtonPressed = "messageCellPlayButtonPressed:";
  static constexpr const char* kDeleteButtonPressed = "messageCellDeleteButtonPressed:";
  static constexpr const char* kAvatarButtonPressed = "messageCellAvatarButtonPressed:";
  static constexpr const char* kTinyPostButtonPressed = "messageCellTinyPostButtonPressed:";

  QVMessageCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  ~QVMessageCell() override;
  RUXI_CLASS(QVMessageCell, QVInboxRowCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) override;
  // Whether the row shows a voice button and a thumbnail at all.
  virtual bool plainText() const { return false; }

  const std::shared_ptr<ui::Label>& commentLabel() const { return commentLabel_; }
  const std::shared_ptr<ui::ImageView>& editorIcon() const { return editorIcon_; }
  const std::shared_ptr<ui::Label>& atPersonsLabel() const { return atPersonsLabel_; }
  const std::shared_ptr<QVAudioCommentButton>& audioCommentButton() const { return audioCommentButton_; }
  const std::shared_ptr<QVTImageView>& postTinyView() const { return postTinyView_; }
  const std::shared_ptr<ui::Button>& deleteMessgaeButton() const { return deleteMessgaeButton_; }

 private:
  void report(const fnd::ObjectRef& control, const char* selector);
  // The thumbnail's picture address for the message (none: no picture).
  static std::optional<std::string> thumbnailUrl(const class QVMessageItem& message);
  std::shared_ptr<ui::Label> commentLabel_;
  std::shared_ptr<ui::ImageView> editorIcon_;
  std::shared_ptr<ui::Label> atPersonsLabel_;
  std::shared_ptr<QVAudioCommentButton> audioCommentButton_;
  std::shared_ptr<QVTImageView> postTinyView_;
  std::shared_ptr<ui::Button> postTinyButton_;
  std::shared_ptr<ui::Button> deleteMessgaeButton_;
};

class QVMessagePlainTextCell : public QVMessageCell {
 public:
  using QVMessageCell::QVMessageCell;
  RUXI_CLASS(QVMessagePlainTextCell, QVMessageCell)
  bool plainText() const override { return true; }
};
