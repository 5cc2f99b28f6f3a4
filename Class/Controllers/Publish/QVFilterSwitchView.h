// QVFilterSwitchView: one filter choice of a strip: the item's picture above
// its name; switched on, the picture is framed in the brand red and the name
// turns red. reloadWithFilterItem shows an item's (possibly changed) look.
//
// Main thread only.
#pragma once

#include <memory>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/View.h"

class QVFilterItem;
namespace ui {
class ImageView;
class Label;
}  // namespace ui

class QVFilterSwitchView : public ui::View {
 public:
  QVFilterSwitchView(const ui::Rect& frame, std::shared_ptr<QVFilterItem> filterItem);
  RUXI_CLASS(QVFilterSwitchView, ui::View)

  const std::shared_ptr<QVFilterItem>& filterItem() const { return filterItem_; }
  bool isOn() const { return on_; }
  void setOn(bool on);
  void reloadWithFilterItem(const std::shared_ptr<QVFilterItem>& item);
  const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }

 private:
  void applyLook();
  std::shared_ptr<QVFilterItem> filterItem_;
  bool on_ = false;
  std::shared_ptr<ui::ImageView> imageView_;
  std::shared_ptr<ui::Label> titleLabel_;
};
