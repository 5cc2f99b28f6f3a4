// QVMusicWaveView: the now-playing indicator. Style 1 (the navigation
// controller's floating button) shows the post's image in a circle inside a ring
// with moving bars; the turning of the circle and the bars run between
// startMusicAnimation and stopMusicAnimation.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Platform/UI/View.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVPostItem;
namespace ui {
class ImageView;
}

class QVMusicWaveView : public ui::View {
 public:
  QVMusicWaveView(const ui::Rect& frame, int type);
  RUXI_CLASS(QVMusicWaveView, ui::View)

  int type() const { return type_; }
  // Remembers the post and shows its image URL's picture at the view's size
  // (the medium image, else the large one).
  void loadImageWithPostItem(const std::shared_ptr<QVPostItem>& post);
  const std::shared_ptr<QVPostItem>& postItem() const { return post_; }
  const std::string& imageUrl() const { return imageUrl_; }

  // Starting twice adds no second turning animation.
  void startMusicAnimation();
  void stopMusicAnimation();
  bool isAnimating() const { return animating_; }
  // How many turning animations were added since creation (tests).
  int turnAnimationsAdded() const { return turnsAdded_; }

  void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;

 private:
  int type_;
  bool animating_ = false;
  int turnsAdded_ = 0;
  std::shared_ptr<QVPostItem> post_;
  std::string imageUrl_;
  std::shared_ptr<ui::ImageView> imageView_;
};
