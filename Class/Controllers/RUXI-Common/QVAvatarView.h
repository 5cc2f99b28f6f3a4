// QVAvatarView: a person's picture (0.2 points less high than wide) on a
// placeholder-coloured square, an optional themed mask over the whole view and
// a verified mark at its lower right, hidden until shown. The owner loads the
// picture.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/View.h"

class QVTImageView;
namespace ui {
class ImageView;
}

class QVAvatarView : public ui::View {
 public:
  // Marker types: 0 none, 1 the middle mark, 2 the small mark.
  QVAvatarView(const ui::Rect& frame, const std::optional<std::string>& shadowMaskImageViewTheme,
               ui::Point avatarOffset, double avatarSide, unsigned verifiedMarker = 0);
  QVAvatarView(const ui::Rect& frame, double avatarSide);
  static std::shared_ptr<QVAvatarView> avatarWithVerifiedIcon(const ui::Rect& frame, double avatarSide);

  unsigned verifiedMarkerType() const { return verifiedMarkerType_; }
  void setVerifiedMarkerType(unsigned type);
  void showVerifiedMarker(bool show);

  const std::shared_ptr<QVTImageView>& avatarImageView() const { return avatarImageView_; }
  const std::shared_ptr<ui::View>& backgroundView() const { return backgroundView_; }
  const std::shared_ptr<ui::ImageView>& shadowMaskImageView() const { return shadowMaskImageView_; }
  const std::shared_ptr<ui::ImageView>& verifiedMarkerImageView() const { return verifiedMarkerImageView_; }
  RUXI_CLASS(QVAvatarView, ui::View)

 private:
  void placeMarker();
  std::shared_ptr<QVTImageView> avatarImageView_;
  std::shared_ptr<ui::View> backgroundView_;
  std::shared_ptr<ui::ImageView> shadowMaskImageView_;
  std::shared_ptr<ui::ImageView> verifiedMarkerImageView_;
  unsigned verifiedMarkerType_ = 0;
};
