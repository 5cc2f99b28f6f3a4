// QVProfileInfoView: the centre block of a person's profile header: the round
// 70-point avatar in its ring, the name, the signature (its height set by the
// owner) and the verification marks centred under the signature, all white on
// the header's picture. It has no actions of its own; its owner attaches them.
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
class Label;
}

class QVProfileInfoView : public ui::View {
 public:
  explicit QVProfileInfoView(const ui::Rect& frame);
  RUXI_CLASS(QVProfileInfoView, ui::View)

  // Shows the person; the marks go under the signature label as it is now.
  void updateWithPersonItem(const std::shared_ptr<QVPersonItem>& person);

  const std::shared_ptr<QVAvatarView>& avatarView() const { return avatarView_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::Label>& signatureLabel() const { return signatureLabel_; }
  const std::shared_ptr<QVProfileVerifyView>& verifyView() const { return verifyView_; }

 private:
  std::shared_ptr<QVAvatarView> avatarView_;
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<ui::Label> signatureLabel_;
  std::shared_ptr<QVProfileVerifyView> verifyView_;
};
