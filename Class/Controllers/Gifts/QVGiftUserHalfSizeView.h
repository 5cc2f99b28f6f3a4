// QVGiftUserHalfSizeView: a giver in half a row of a profile: the 45-point
// avatar, the name and "%@Ru币" (what the giver spent) under it. Given no
// giver it hides.
//
// Main thread only.
#pragma once

#include <memory>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/View.h"

class QVAvatarView;
class QVGiftUserIndexItem;
namespace ui {
class Label;
}

class QVGiftUserHalfSizeView : public ui::View {
 public:
  explicit QVGiftUserHalfSizeView(const ui::Rect& frame);
  RUXI_CLASS(QVGiftUserHalfSizeView, ui::View)

  // The giver (nil hides the view); its avatar from the cache only.
  void setValuesWithItemIndex(const std::shared_ptr<QVGiftUserIndexItem>& item, long index);
  void layoutSubviews() override;

  const std::shared_ptr<QVAvatarView>& avatarView() const { return avatarView_; }
  const std::shared_ptr<ui::Label>& authorNameLabel() const { return authorNameLabel_; }
  const std::shared_ptr<ui::Label>& costLabel() const { return costLabel_; }

 private:
  std::shared_ptr<QVAvatarView> avatarView_;
  std::shared_ptr<ui::Label> authorNameLabel_;
  std::shared_ptr<ui::Label> costLabel_;
};
