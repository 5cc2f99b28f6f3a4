// QVLikeActivityView: one photo tile of a like activity: the photo (a post's
// or an album's 105-point image), a transparent button over it, a one-word
// count badge at its bottom (plays of a post, likes of an album) and, for an
// album, the album mark at its top-left corner. Filling shows the photo only
// from the download cache; setImageValuesWithItem downloads it.
//
// Main thread only.
#pragma once

#include <memory>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/View.h"

class QVCharactersView;
class QVTImageView;
namespace ui {
class Button;
class ImageView;
}  // namespace ui

class QVLikeActivityView : public ui::View {
 public:
  explicit QVLikeActivityView(const ui::Rect& frame);
  ~QVLikeActivityView() override;
  RUXI_CLASS(QVLikeActivityView, ui::View)

  // Fills the tile from a QVPostItem or a QVAlbumItem (the cell item is not used).
  void setValuesWithCellItemItem(const fnd::ObjectRef& cellItem, const fnd::ObjectRef& item);
  void setImageValuesWithItem(const fnd::ObjectRef& item);

  const std::shared_ptr<QVTImageView>& photoImageView() const { return photoImageView_; }
  const std::shared_ptr<ui::Button>& maskButton() const { return maskButton_; }
  const std::shared_ptr<QVCharactersView>& charactersView() const { return charactersView_; }
  const std::shared_ptr<ui::ImageView>& maskFlagImageView() const { return maskFlagImageView_; }

 private:
  std::shared_ptr<QVTImageView> photoImageView_;
  std::shared_ptr<ui::Button> maskButton_;
  std::shared_ptr<QVCharactersView> charactersView_;
  std::shared_ptr<ui::ImageView> maskFlagImageView_;
};
