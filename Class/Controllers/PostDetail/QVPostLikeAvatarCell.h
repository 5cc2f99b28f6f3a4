// QVPostLikeAvatarCell: the row of a QVPostLikeAvatarCellItem: a likers strip of
// seven slots showing the post's likers, cached pictures when the row is set
// and downloads when the list shows the images of visible rows. A liker's tap
// goes to the list as "qvPostLikeAvatarPersonItemDidPressed:" with the person,
// the more tap as "qvPostMoreButtonDidPressed:".
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/Controllers/PostDetail/QVPostAvatarsView.h"
#include "Class/RUXI-Common/Lists/QVCellImageShowing.h"
#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

class QVPostLikeAvatarCell : public QVDefaultCell, public QVCellImageShowing {
 public:
  static constexpr const char* kPersonPressed = "qvPostLikeAvatarPersonItemDidPressed:";
  static constexpr const char* kMorePressed = "qvPostMoreButtonDidPressed:";

  QVPostLikeAvatarCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  ~QVPostLikeAvatarCell() override;
  RUXI_CLASS(QVPostLikeAvatarCell, QVDefaultCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) override;
  const std::shared_ptr<QVPostAvatarsView>& avatarsView() const { return avatarsView_; }

 private:
  class StripDelegate;
  std::shared_ptr<QVPostAvatarsView> avatarsView_;
  std::shared_ptr<StripDelegate> stripDelegate_;
};
