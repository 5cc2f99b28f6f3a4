// QVMyProfileInfoView: the top of the own profile tab's header: the 70-point
// round avatar, the bold name with the verification marks after it, the
// signature under the name and an arrow at the right end; a line along the
// bottom.
//
// Main thread only.
#pragma once

#include <memory>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/View.h"

class QVAvatarView;
class QVPersonItem;
class QVProfileVerifyView;
namespace ui {
class ImageView;
class Label;
}  // namespace ui

class QVMyProfileInfoView : public ui::View {
 public:
  static constexpr double kNameFontSize = 20;
  static constexpr double kSignatureFontSize = 14;

  explicit QVMyProfileInfoView(const ui::Rect& frame);
  RUXI_CLASS(QVMyProfileInfoView, ui::View)

  void updateWithPersonItem(const std::shared_ptr<QVPersonItem>& person);
  // The arrow keeps to the right end and the middle, the line to the bottom.
  void layoutSubviews() override;

  const std::shared_ptr<QVAvatarView>& avatarView() const { return avatarView_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::Label>& signatureLabel() const { return signatureLabel_; }
  const std::shared_ptr<QVProfileVerifyView>& verifyView() const { return verifyView_; }
  const std::shared_ptr<ui::ImageView>& accessoryView() const { return accessoryView_; }

 private:
  std::shared_ptr<QVAvatarView> avatarView_;
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<ui::Label> signatureLabel_;
  std::shared_ptr<QVProfileVerifyView> verifyView_;
  std::shared_ptr<ui::ImageView> accessoryView_;
  std::shared_ptr<ui::ImageView> separatorView_;
};
