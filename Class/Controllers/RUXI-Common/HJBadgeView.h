// HJBadgeView: the second family's image badge in three sizes (1 small, 2
// middle, 3 large), its picture and natural size from the theme. It stays
// centred on a point of its superview, grows sideways with its text and hides
// for a zero (a nil text).
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/ImageView.h"

namespace ui {
class Label;
}

class HJBadgeView : public ui::ImageView {
 public:
  HJBadgeView(ui::Point centerPoint, unsigned long type);
  RUXI_CLASS(HJBadgeView, ui::ImageView)

  // The theme UI type of a badge type ("" for other types).
  static std::string themeTypeForType(unsigned long type);

  unsigned long type() const { return type_; }
  ui::Point centerPoint() const { return centerPoint_; }
  void setCenterPoint(ui::Point p) { centerPoint_ = p; }
  double side() const { return side_; }
  const std::shared_ptr<ui::Label>& badgeLabel() const { return badgeLabel_; }

  // Types 1 and 2: a plain dot for any count; type 3: the count, "99" from
  // 100 on; a zero (and other types) hides the badge.
  void setBadgeCount(unsigned long count);
  // Hidden for nil; otherwise shows the text, at least `side` wide.
  void setBadgeString(const std::optional<std::string>& s);

 private:
  unsigned long type_;
  ui::Point centerPoint_;
  double side_ = 0;
  std::shared_ptr<ui::Label> badgeLabel_;
};
