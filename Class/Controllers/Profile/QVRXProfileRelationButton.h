// QVRXProfileRelationButton: the follow button beside a person: clear with
// rounded corners, its title the relation with the signed-in user ("相互关注"
// both ways, "已关注" followed, "解除黑名单" blocked, else "关 注").
//
// Main thread only.
#pragma once

#include <memory>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/Button.h"

class QVPersonItem;

class QVRXProfileRelationButton : public ui::Button {
 public:
  explicit QVRXProfileRelationButton(const ui::Rect& frame);
  RUXI_CLASS(QVRXProfileRelationButton, ui::Button)

  void setUIWithPersonItem(const std::shared_ptr<QVPersonItem>& person);
};
