// QVChannelIconButton: a button with a square network picture above its grey
// title (the app's large font, cut at the tail). No channel screen uses it yet.
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Class/Controllers/RUXI-Common/QVRXButton.h"

class QVTImageView;

class QVChannelIconButton : public QVRXButton {
 public:
  // initWithFrame:imageSide:titleInterval:
  QVChannelIconButton(const ui::Rect& frame, double imageSide, double titleInterval);
  RUXI_CLASS(QVChannelIconButton, QVRXButton)

  const std::string& title() const { return title_; }
  // Nil and an unchanged title are ignored.
  void setTitle(const std::optional<std::string>& title);
  // From the cache only when useLocal, else downloaded when missing.
  void setImageURLString(const std::optional<std::string>& url, bool useLocal);
  const std::shared_ptr<QVTImageView>& icon() const { return icon_; }
  // How many times a title was set (a repeated one is not).
  int titleSets() const { return titleSets_; }

 private:
  using ui::Button::setTitle;
  std::string title_;
  std::shared_ptr<QVTImageView> icon_;
  int titleSets_ = 0;
};
