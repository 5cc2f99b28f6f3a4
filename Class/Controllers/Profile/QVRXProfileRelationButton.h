// QVRXProfileRelationButton: the titled, bordered follow button beside a post's
// author: red and filled with "关 注" while the user does not follow the person,
// a red outline with "已关注" or "相互关注" once followed, and "解除黑名单" for a
// blocked person. It never changes a relation: its owner does.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/Button.h"

class QVPersonItem;

class QVRXProfileRelationButton : public ui::Button {
 public:
  explicit QVRXProfileRelationButton(const ui::Rect& frame);
  RUXI_CLASS(QVRXProfileRelationButton, ui::Button)

  void setUIWithPersonItem(const std::shared_ptr<QVPersonItem>& person);
  // 0 filled brand red with a white title; 1 and 2 a brand red outline and
  // title on clear; other values change nothing.
  void changeStyle(long style);
  // The button is always this one; an empty image name shows no image.
  void updateButton(ui::Button& button, const std::string& imageName, const std::string& title);
};
