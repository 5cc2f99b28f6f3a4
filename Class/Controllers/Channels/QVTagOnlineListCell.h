// QVTagOnlineListCell: one listener of a channel: the avatar, the name with
// the product's own verification mark, what the listener plays ("正在播放：%@"
// with the post's title, else its caption, else the listener's name; "在线"
// without a post) and the post's small picture at the right. Taps on the
// avatar, the play-state text and the small picture are reported to the list.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

class QVAvatarView;
class QVProfileVerifyView;
class QVTImageView;
class QVTagOnlineItem;
namespace ui {
class Label;
}  // namespace ui

class QVTagOnlineListCell : public QVDefaultCell {
 public:
  static constexpr const char* kAvatarPressed = "qvTagOnlineListCellAvatarButtonPressed:";
  static constexpr const char* kTinyPostPressed = "qvTagOnlineListCellTinyPostButtonPressed:";
  static constexpr const char* kPlayStatePressed = "qvTagOnlineListCellPlayStateLbelPressed:";
  static constexpr const char* kOnlineText = "在线";
  static constexpr const char* kPlayingFormat = "正在播放：%@";

  QVTagOnlineListCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVTagOnlineListCell, QVDefaultCell)

  // The play-state text of an entry.
  static std::string playStateText(const QVTagOnlineItem& entry);

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void avatarViewPressed();
  void posTinyViewPressed();
  void playStateLabelPressed();

  const std::shared_ptr<QVAvatarView>& avatarView() const { return avatarView_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<QVProfileVerifyView>& verifyView() const { return verifyView_; }
  const std::shared_ptr<ui::Label>& playStateLabel() const { return playStateLabel_; }
  const std::shared_ptr<QVTImageView>& postTinyView() const { return postTinyView_; }

 private:
  std::shared_ptr<QVAvatarView> avatarView_;
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<QVProfileVerifyView> verifyView_;
  std::shared_ptr<ui::Label> playStateLabel_;
  std::shared_ptr<QVTImageView> postTinyView_;
};
