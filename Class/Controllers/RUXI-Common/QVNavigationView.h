// QVNavigationView: a screen's own navigation bar, drawn inside its view: 64
// points high across the screen, a title label (or a title view) and the custom
// views of a left and a right bar item in a container below the status-bar
// strip, and a shadow image just below its bounds. isCollapsed and isExpanded
// record the end positions the collapsing screen base moves it to.
//
// A title view, once set, replaces the title label; setTitleView(nil) takes it
// away again and the label shows the stored title.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Platform/UI/View.h"
#include "Platform/Foundation/ClassRegistry.h"

namespace ui {
class BarButtonItem;
class ImageView;
class Label;
}  // namespace ui

class QVNavigationView : public ui::View {
 public:
  static constexpr double kHeight = 64;
  static constexpr double kItemInset = 15;
  static constexpr double kItemTop = 5;
  static constexpr double kTitleWidth = 280;

  QVNavigationView();
  RUXI_CLASS(QVNavigationView, ui::View)

  const std::string& title() const { return title_; }
  virtual void setTitle(const std::string& title);
  const std::shared_ptr<ui::View>& titleView() const { return titleView_; }
  void setTitleView(const std::shared_ptr<ui::View>& view);
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }

  virtual void setLeftBarButtonItem(const std::shared_ptr<ui::BarButtonItem>& item) { setLeftItem(item); }
  void setRightBarButtonItem(const std::shared_ptr<ui::BarButtonItem>& item) { setRightItem(item); }
  const std::shared_ptr<ui::View>& leftBarButtonView() const { return leftBarButtonView_; }
  const std::shared_ptr<ui::View>& rightBarButtonView() const { return rightBarButtonView_; }
  const std::shared_ptr<ui::View>& containerView() const { return containerView_; }
  const std::shared_ptr<ui::ImageView>& shadowImageView() const { return shadowImageView_; }

  bool isCollapsed() const { return collapsed_; }
  void setIsCollapsed(bool c) { collapsed_ = c; }
  bool isExpanded() const { return expanded_; }
  void setIsExpanded(bool e) { expanded_ = e; }

 protected:
  // Puts the left item in place whatever setLeftBarButtonItem does in a subclass.
  void setLeftItem(const std::shared_ptr<ui::BarButtonItem>& item) { placeItem(item, true); }
  // A label made for the first title, or nil when the bar shows none.
  virtual std::shared_ptr<ui::Label> makeTitleLabel();
  std::string title_;
  std::shared_ptr<ui::Label> titleLabel_;

 private:
  // Places the item's custom view on one side, taking over the transform and
  // alpha of the view it replaces.
  void placeItem(const std::shared_ptr<ui::BarButtonItem>& item, bool left);
  void setRightItem(const std::shared_ptr<ui::BarButtonItem>& item) { placeItem(item, false); }
  std::shared_ptr<ui::View> titleView_;
  std::shared_ptr<ui::View> leftBarButtonView_;
  std::shared_ptr<ui::View> rightBarButtonView_;
  std::shared_ptr<ui::View> containerView_;
  std::shared_ptr<ui::ImageView> shadowImageView_;
  bool collapsed_ = false;
  bool expanded_ = false;
};
