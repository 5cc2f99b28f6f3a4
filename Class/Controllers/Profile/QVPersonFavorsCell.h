// QVPersonFavorsCell: the likers row as drawn: the like button (15 points in,
// showing the post's like count and state) and, 15 points right of it, the
// avatars of up to five likers from cached images, hidden when nobody liked the
// post. Taps on it report nothing yet.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/Controllers/PostDetail/QVPostAvatarsView.h"
#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

class QVDetailLikeButton;

class QVPersonFavorsCell : public QVDefaultCell {
 public:
  static constexpr const char* kLikeSelector = "likeButtonPressed:";

  QVPersonFavorsCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  ~QVPersonFavorsCell() override;
  RUXI_CLASS(QVPersonFavorsCell, QVDefaultCell)
  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  const std::shared_ptr<QVDetailLikeButton>& likeButton() const { return likeButton_; }
  const std::shared_ptr<QVPostAvatarsView>& postAvatarsView() const { return postAvatarsView_; }
  void likeButtonPressed(const fnd::ObjectRef& sender);

 private:
  class StripDelegate;
  std::shared_ptr<QVDetailLikeButton> likeButton_;
  std::shared_ptr<QVPostAvatarsView> postAvatarsView_;
  std::shared_ptr<StripDelegate> stripDelegate_;
};
