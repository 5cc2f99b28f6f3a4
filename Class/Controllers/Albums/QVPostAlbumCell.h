// QVPostAlbumCell: draws a QVPostAlbumCellItem: the post's photo with a play
// button, the red bar of the post playing, the author, the title (else the
// caption, else "暂无描述"), "n播放" and "n喜欢", the offline mark (downloading,
// downloaded; turned downloaded by the offline cache's finish notice without a
// reload) and, in the owner's manage mode, the "编辑" button at the right end.
// The play and edit buttons report "qvPostAlbumCellPlayButtonPressed:" and
// "qvPostAlbumCellEditButtonPressed:" with the post as user info.
//
// QVPostAlbumCancelEditCell: the "取消编辑" button of the manage mode's first
// row ("qvPostAlbumCancelEditButtonPressed").
//
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "Class/RUXI-Common/Lists/QVDefaultCell.h"
#include "Class/RUXI-Common/Lists/QVPostRowCell.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

class QVPostAlbumCell : public QVPostRowCell {
 public:
  static constexpr const char* kEditPressed = "qvPostAlbumCellEditButtonPressed:";
  static constexpr const char* kPlayPressed = "qvPostAlbumCellPlayButtonPressed:";
  static constexpr const char* kNoTitle = "暂无描述";

  QVPostAlbumCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVPostAlbumCell, QVPostRowCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  // The face of a player state on the play button (and the red bar).
  void showPlayerState(unsigned long state);
  void editButtonPressed(const fnd::ObjectRef& sender);

  const std::shared_ptr<ui::View>& playStateFlag() const { return playStateFlag_; }
  const std::shared_ptr<ui::Label>& authorLabel() const { return authorLabel_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Label>& playCountLabel() const { return playCountLabel_; }
  const std::shared_ptr<ui::Label>& favorCountLabel() const { return favorCountLabel_; }
  const std::shared_ptr<ui::View>& editView() const { return editView_; }
  const std::shared_ptr<ui::Button>& editButton() const { return editButton_; }

 private:
  std::shared_ptr<ui::View> playStateFlag_;
  std::shared_ptr<ui::Label> authorLabel_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Label> playCountLabel_;
  std::shared_ptr<ui::Label> favorCountLabel_;
  std::shared_ptr<ui::View> editView_;
  std::shared_ptr<ui::Button> editButton_;
};

class QVPostAlbumCancelEditCell : public QVDefaultCell {
 public:
  static constexpr const char* kCancelPressed = "qvPostAlbumCancelEditButtonPressed";
  static constexpr const char* kTitle = "取消编辑";

  QVPostAlbumCancelEditCell(long style, const std::string& reuseIdentifier,
                            const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVPostAlbumCancelEditCell, QVDefaultCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void cancelEditButtonPressed(const fnd::ObjectRef& sender);
  const std::shared_ptr<ui::Button>& cancelButton() const { return cancelButton_; }

 private:
  std::shared_ptr<ui::Button> cancelButton_;
};
