// QVLikeBaseCell: the base row of like activities: the person's avatar and
// name, and a characters view under the name that the subclasses fill. A tap on
// the avatar goes to the list ("likeBaseCellAvatarButtonPressed:").
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVCellImageShowing.h"
#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

class QVAvatarView;
class QVCharactersView;
namespace ui {
class TapGestureRecognizer;
}

class QVLikeBaseCell : public QVDefaultCell, public QVCellImageShowing {
 public:
  static constexpr const char* kAvatarButtonPressed = "likeBaseCellAvatarButtonPressed:";

  QVLikeBaseCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  ~QVLikeBaseCell() override;
  RUXI_CLASS(QVLikeBaseCell, QVDefaultCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) override;

  const std::shared_ptr<QVAvatarView>& avatarView() const { return avatarView_; }
  // Two words, made on first use.
  const std::shared_ptr<QVCharactersView>& charactersView();
  void avatarViewPressed(const fnd::ObjectRef& sender);

 private:
  std::shared_ptr<QVAvatarView> avatarView_;
  std::shared_ptr<QVCharactersView> charactersView_;
  std::shared_ptr<ui::TapGestureRecognizer> avatarTap_;
};
