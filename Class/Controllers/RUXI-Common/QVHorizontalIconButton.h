// QVHorizontalIconButton: a button with a circular picture (an avatar view)
// before its title; ticked shows the title bold in the brand red.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Class/Controllers/RUXI-Common/QVRXButton.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVAvatarView;

class QVHorizontalIconButton : public QVRXButton {
 public:
  // Side 35, the borderless mini mask and a 10-point gap.
  explicit QVHorizontalIconButton(const ui::Rect& frame);
  QVHorizontalIconButton(const ui::Rect& frame, double imageSide, const std::string& maskTheme, double titleInterval);

  const std::string& title() const { return title_; }
  // nil is ignored; an equal title changes nothing.
  void setTitle(const std::optional<std::string>& title);
  bool ticked() const { return ticked_; }
  void setTicked(bool ticked);
  // useLocal: the cached picture only.
  void setImageURLString(const std::string& url, bool useLocal);
  const std::shared_ptr<QVAvatarView>& icon() const { return icon_; }
  RUXI_CLASS(QVHorizontalIconButton, QVRXButton)

 private:
  bool ticked_ = false;
  std::string title_;
  std::shared_ptr<QVAvatarView> icon_;
};
