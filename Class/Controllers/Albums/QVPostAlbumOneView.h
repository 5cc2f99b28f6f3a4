// QVPostAlbumOneView: one album tile: the cover (130 points) under the frame
// image "album_cover", the title, "Ruxi:n" (posts) and "喜欢:n" (likes), and
// a clear mask button over everything that takes the tap.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/View.h"

class QVAlbumItem;
class QVTImageView;
namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class QVPostAlbumOneView : public ui::View {
 public:
  explicit QVPostAlbumOneView(const ui::Rect& frame);
  RUXI_CLASS(QVPostAlbumOneView, ui::View)

  void injectDataWithItem(const std::shared_ptr<QVAlbumItem>& album);
  // Loads the cover of the album last shown.
  void loadImage();
  // 0 "0"; up to 9999 the number; above, tenths of ten thousands with "万"
  // (".0" dropped): 12345 "1.2万", 10000 "1万".
  static std::string titleWithCount(int64_t count);

  const std::shared_ptr<ui::ImageView>& backGroundImageView() const { return backGroundImageView_; }
  const std::shared_ptr<QVTImageView>& photoImageView() const { return photoImageView_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Label>& ruxiCountLabel() const { return ruxiCountLabel_; }
  const std::shared_ptr<ui::Label>& favorCountLabel() const { return favorCountLabel_; }
  const std::shared_ptr<ui::Button>& maskButton() const { return maskButton_; }
  const std::shared_ptr<QVAlbumItem>& albumItem() const { return albumItem_; }

 private:
  std::shared_ptr<ui::ImageView> backGroundImageView_;
  std::shared_ptr<QVTImageView> photoImageView_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Label> ruxiCountLabel_;
  std::shared_ptr<ui::Label> favorCountLabel_;
  std::shared_ptr<ui::Button> maskButton_;
  std::shared_ptr<QVAlbumItem> albumItem_;
};
